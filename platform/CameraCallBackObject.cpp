/*
 * Brings the camera's picture into the running scene: the file becomes a sprite, the sprite goes
 * to the scene's delegate and a sound plays. A failed check along the way ends the call before
 * anything is shown.
 */
#include "platform/CameraCallBackObject.h"

#include "audio/NQAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/MainMenuDelegate.h"
#include "platform/JNICommon.h"

namespace {

// Looks at direct children only, in their order, and gives null when there is no scene or no
// match.
MainMenuDelegate* firstDelegateOfRunningScene() {
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* delegate = dynamic_cast<MainMenuDelegate*>(child)) return delegate;
    }
    return nullptr;
}

}  // namespace

void CameraCallBackObject::sendCameraResult(int tag, const char* path) {
    eng::engineLog("CameraCallBackObject::sendCameraResult  tag = %d", tag);
    if (tag != JNICommon::kCameraTag) return;
    if (!path || !*path) {
        eng::engineLog("CameraCallBackObject: the camera named no picture");
        return;
    }
    // The file at the path is new; an older picture cached under it must not stand in.
    eng::TextureCache::getInstance().removeTextureForKey(path);
    // Looked up when the result arrives, as the scene may have changed while the camera was open,
    // and before the load, so no picture is loaded without a receiver.
    MainMenuDelegate* delegate = firstDelegateOfRunningScene();
    if (!delegate) return;
    eng::Sprite* picture = eng::Sprite::create(path);
    if (!picture) {
        eng::engineLog("CameraCallBackObject: the picture %s cannot be shown", path);
        return;
    }
    delegate->callBackForMagicOK(picture);
    NQAudio::sound.play("Common:popup");
}
