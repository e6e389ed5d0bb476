/*
 * Runs the closing dress-up scene for the layer that owns it: background, item panel, model and
 * photo. A model comes in by placeModel or takeOverModel, and takenOver_ remembers which, because
 * her standing height and her photo position both depend on it. The panel should be added before
 * the model, as her rest is measured from its left edge. takePhoto hides the scene and moves her,
 * and restore undoes both.
 */
#include "games/common/DressupFinale.h"

#include "app/GamePictures.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameBase.h"
#include "frame/MiniGameLayout.h"
#include "frame/PhotoView.h"
#include "frame/StagepropOption.h"
#include "games/common/ArmatureFiles.h"
#include "games/common/HandOver.h"

eng::Sprite* DressupFinale::addBackground(const std::string& picture) {
    background = GamePictures::sprite(picture);
    background->setPosition(minigame::visible().centre());
    layer_->addChild(background, 0);
    return background;
}

bool DressupFinale::addPanel(StageType stage, StagepropOptionDelegate* listener) {
    panel = StagepropOption::create();
    if (!panel) {
        eng::engineLog("%s: the stage-prop panel could not be made", HandOver::nameOf(layer_).c_str());
        return false;
    }
    panel->setup(stage, listener);
    layer_->addChild(panel, kPanelZ);
    return true;
}

void DressupFinale::openPanel() {
    if (panel) panel->showWithAction();
}

void DressupFinale::placeModel(DressupModel* made) {
    // The first model stays: a second one is ignored and not added to the layer.
    if (!made || model) return;
    model = made;
    // Set before restPosition is called, which reads it to choose the height.
    takenOver_ = false;
    model->setPosition(restPosition());
    layer_->addChild(model, kModelZ);
}

eng::Armature* DressupFinale::addEyes(ArmatureFiles& files, const std::string& name) {
    if (!model) return nullptr;
    eng::Armature* eyes = files.create(name, 1);
    if (!eyes) return nullptr;
    eyes->setAnchorPoint({0.5f, 0.5f});
    eyes->setPosition(kEyesAt);
    model->addChild(eyes, kEyesZ);
    return eyes;
}

bool DressupFinale::takeOverModel(DressupModel* arrived) {
    if (!arrived || model) {
        eng::engineLog("%s: %s", HandOver::nameOf(layer_).c_str(),
                       arrived ? "a model is there already" : "no model to take over");
        return false;
    }
    // Her old parent may hold her last reference.
    eng::RefGuard keep(arrived);
    if (arrived->getParent()) arrived->removeFromParentAndCleanup(false);
    // Both fields must be set before restPosition, which measures this model only when she is
    // marked as taken over.
    model = arrived;
    takenOver_ = true;
    model->setPosition(restPosition());
    layer_->addChild(model, kModelZ);
    return true;
}

eng::Vec2 DressupFinale::restPosition() const {
    const minigame::Visible v = minigame::visible();
    // Without a panel the whole visible width counts. From a left edge at 0, a panel starting at
    // 600 puts her at x 300; no panel and a right edge at 960 give 480.
    const float left = panel ? panel->getStagepropOptionLeftX() : v.right();
    const float x = v.origin.x + (left - v.origin.x) / 2.f;
    // Half her height brings her lower edge to y 0: a model 800 high is placed at y 400.
    if (takenOver_ && model) return {x, model->boundingBox().size.height / 2.f};
    return {x, v.middle() - kOwnModelDrop};
}

eng::Vec2 DressupFinale::photoPosition() const {
    // Only the size is used, because the picture has its own origin at (0, 0) whatever the visible
    // origin is.
    const eng::Size size = minigame::visible().size;
    if (takenOver_ && model) return {size.width / 2.f, model->boundingBox().size.height / 2.f};
    return {size.width / 2.f, size.height / 2.f};
}

// The null check comes first, so without a model the result is false and no item changes.
bool DressupFinale::select(StagepropType kind, int index) { return model && model->changeStageprop(kind, index); }

bool DressupFinale::drop(StagepropType kind, int index, const eng::Rect& dropRect) {
    return model && model->changeStagepropWithCheck(kind, index, dropRect);
}

void DressupFinale::takePhoto(PhotoViewDelegate* delegate) {
    const minigame::Visible v = minigame::visible();
    layer_->setAllVisible(false);
    if (panel) panel->setVisible(false);

    eng::RenderTexture* picture =
        eng::RenderTexture::create(static_cast<int>(v.size.width), static_cast<int>(v.size.height));
    eng::Sprite* photo = nullptr;
    if (picture) {
        picture->begin();
        if (background) {
            const eng::Vec2 at = background->getPosition();
            // Shifts the background from layer space into the picture's: with a visible origin of
            // (0, 80), a centre at (320, 560) is drawn at (320, 480). It goes back right after
            // drawing, so restore needn't handle it.
            background->setPosition(at - v.origin);
            picture->visitNode(background);
            background->setPosition(at);
        }
        if (model) {
            // Unlike the background she isn't put back here; restore does that.
            model->setPosition(photoPosition());
            picture->visitNode(model);
        }
        picture->end();
        // The picture's rows are stored bottom up.
        photo = eng::Sprite::createWithTexture(picture->getTexture(), picture->getSprite()->getTextureRect());
    }
    PhotoView* view = nullptr;
    if (photo) {
        photo->setFlipY(true);
        photo->getTexture()->setAntiAliasTexParameters();
        view = PhotoView::create(photo, true);
    }
    // Covers a failed texture, sprite or view alike. The scene is already hidden by now, so
    // returning without restore would leave the player with no controls.
    if (!view) {
        eng::engineLog("%s: the photo could not be made; the scene is put back", HandOver::nameOf(layer_).c_str());
        restore();
        return;
    }
    view->delegate = delegate;
    view->showAdmobOnClose = true;
    layer_->addChild(view, kPhotoViewZ);
}

void DressupFinale::restore() {
    layer_->setAllVisible(true);
    if (panel) panel->setVisible(true);
    // The rest is worked out afresh rather than remembered, so it follows the panel's current left
    // edge.
    if (model) model->setPosition(restPosition());
}
