/*
 * Renders a node into the picture file named by the host activity, then passes the file's path to
 * sharing or to the camera. Both operations use the same helper, which gives no path when a step
 * fails, and then nothing is sent over the bridge. The path goes over only after the file has been
 * written.
 */
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/jni/Jni.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"
#include "host/java/JavaClasses.h"
#include "platform/CameraCallBackObject.h"
#include "platform/JNICommon.h"
#include "platform/NodeCapture.h"
#include "platform/RXUtils.h"

namespace {

// The longest path the host may name is one byte shorter: room for a closing zero.
constexpr std::size_t kShotPathBufferSize = 256;

// The picture file the host activity names, when it is one we may write.
std::optional<std::string> shotTempPath() {
    eng::JavaStaticMethod m =
        eng::Jni::findStaticMethod(javaclasses::kHostActivity, "getShotTempPath", "()Ljava/lang/String;");
    if (!m) return std::nullopt;
    auto answer = static_cast<jstring>(m.env()->CallStaticObjectMethod(m.cls(), m.method()));
    // Checked before the null test, because the result means nothing after an exception.
    if (eng::Jni::clearException(m.env(), "getShotTempPath")) return std::nullopt;
    if (!answer) {
        eng::engineLog("JNICommon: the host names no picture file");
        return std::nullopt;
    }
    eng::JavaLocalRef answerRef(m.env(), answer);
    std::string path = eng::Jni::toString(m.env(), answer);
    // The empty test comes first and keeps path[0] from being read on an empty string.
    if (path.empty() || path[0] != '/') {
        eng::engineLog("JNICommon: picture file \"%s\" is not an absolute path, nothing written", path.c_str());
        return std::nullopt;
    }
    // A path of 255 bytes passes, one of 256 is refused.
    if (path.size() >= kShotPathBufferSize) {
        eng::engineLog("JNICommon: picture file path of %zu bytes is too long, nothing written", path.size());
        return std::nullopt;
    }
    return path;
}

// Draws the node centred into a picture of its box and writes it to the
// host's file; the path when the file was written.
std::optional<std::string> renderToShotFile(eng::Node* node, const char* operation) {
    if (!node) {
        eng::engineLog("%s: no node to render", operation);
        return std::nullopt;
    }
    // Asked for before any drawing, so that without a destination nothing is rendered.
    std::optional<std::string> path = shotTempPath();
    if (!path) return std::nullopt;
    // Read before the node is moved; both the picture size and the centre point come from this one
    // box.
    const eng::Rect box = node->boundingBox();
    std::optional<nodecapture::PixelSize> size = nodecapture::pixelSize(box.size.width, box.size.height, operation);
    if (!size) return std::nullopt;
    eng::RenderTexture* target = eng::RenderTexture::create(size->width, size->height);
    if (!target) return std::nullopt;
    {
        // Made before setPosition() changes the node, and its scope closes before the file is
        // written.
        nodecapture::PlacementGuard placement(node);
        target->begin();
        // The middle of the picture: a box of 200x100 puts the node at (100, 50), wherever it
        // stood in its scene.
        node->setPosition(box.size.width * 0.5f, box.size.height * 0.5f);
        target->visitNode(node);
        target->end();
    }
    if (!target->saveToFile(*path)) {
        eng::engineLog("%s: the picture could not be written to %s", operation, path->c_str());
        return std::nullopt;
    }
    return path;
}

}  // namespace

void JNICommon::shareByActivityView(eng::Node* sprite) {
    std::optional<std::string> path = renderToShotFile(sprite, "JNICommon::shareByActivityView");
    if (!path) return;
    RXUtils::facebookUploadPhoto(path->c_str(), nullptr, nullptr);
}

void JNICommon::showCamera(eng::Node* sprite) {
    std::optional<std::string> path = renderToShotFile(sprite, "JNICommon::showCamera");
    if (!path) return;
    // One listener serves all requests and is never deleted, because the camera's answer arrives
    // after this function has returned.
    if (!s_cameraListener) s_cameraListener = new CameraCallBackObject();
    // The listener compares the tag it receives with this same constant and ignores results with
    // another one.
    RXUtils::showARCamera(kCameraTag, path->c_str(), true, false, false, true, s_cameraListener,
                          rxCallbackSelector(&CameraCallBackObject::sendCameraResult), true, nullptr);
}
