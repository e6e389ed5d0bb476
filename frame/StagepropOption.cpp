/*
 * Builds a column of kind buttons and an item drawer, and hands the drawer's taps, drag starts and
 * drops on to one listener. The calls must come in order: init makes the background whose box the
 * rest is measured from, setup adds the buttons, and showWithAction opens the first kind and
 * slides the layer in. Each button carries its kind in its tag, which openDetails reads back to
 * fill the drawer. The drawer is made on the first opening and then reused for every kind.
 */
#include "frame/StagepropOption.h"

#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "engine/actions/MoveActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "frame/StagepropDetails.h"
#include "frame/StagepropKinds.h"
#include "frame/StagepropOptionDelegate.h"

namespace {

// The button column: the first button's right edge stands this far inside
// the background's left edge.
constexpr float kButtonInset = 26.f;
// Inside the background: the drawer's corner from the background's
// lower-left corner, and its size.
constexpr float kDrawerLeft = 22.f;
constexpr float kDrawerBottom = 46.f;
constexpr float kDrawerWidth = 120.f;
constexpr float kDrawerHeight = 608.f;

// A picture flush with the visible right edge, centred vertically. A
// missing picture gives an empty sprite, so the panel still works.
eng::Sprite* rightEdgeSprite(const char* file) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) {
        eng::engineLog("StagepropOption: no \"%s\"", file);
        sprite = eng::Sprite::create();
    }
    const eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 origin = d.getVisibleOrigin();
    const eng::Size size = d.getVisibleSize();
    // The position is the picture's centre, so half its width comes off the right edge: a visible
    // area from 0 to 640 and a picture 200 wide give x = 540.
    const float w = sprite->getContentSize().width;
    sprite->setPosition(origin.x + size.width - w / 2.f, origin.y + size.height / 2.f);
    return sprite;
}

}  // namespace

StagepropOption* StagepropOption::create() {
    auto* panel = new StagepropOption();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

StagepropOption::~StagepropOption() {
    // The drawer may outlive the panel for the rest of a touch dispatch.
    if (details_) details_->setDelegate(nullptr);
}

bool StagepropOption::init() {
    if (!eng::Layer::init()) return false;
    background_ = rightEdgeSprite("spo_bg.png");
    // The depths let the frame overlap the drawer's edges: background 3, drawer 4, frame 5,
    // buttons 6.
    addChild(background_, kBackgroundZ);
    addChild(rightEdgeSprite("spo_bg_frame.png"), kFrameZ);
    // The background is flush with the right edge, so a shift of its own width puts it just
    // outside the visible area.
    setPosition(background_->getContentSize().width, 0.f);
    delegate_ = nullptr;
    firstButton_ = nullptr;
    details_ = nullptr;
    return true;
}

void StagepropOption::setup(StageType stage, StagepropOptionDelegate* delegate) {
    // The menu doubles as the mark that setup has run; a second pass would stack another column
    // over the first.
    if (menu_) {
        eng::engineLog("StagepropOption::setup: called again; the panel keeps its first setting");
        return;
    }
    stage_ = stage;
    delegate_ = delegate;
    menu_ = eng::Menu::create();
    // With the menu at zero, button positions share the panel's space with the background's box
    // they are computed from.
    menu_->setPosition(eng::Vec2());
    addChild(menu_, kMenuZ);

    const StagepropKinds::StageButtons buttons = StagepropKinds::buttonsOf(stage);
    const eng::Rect bg = background_->boundingBox();
    MenuItemSpritePem* previous = nullptr;
    for (StagepropType kind : buttons.kinds) {
        MenuItemSpritePem* button = createMenuBtn(kind, buttons.visible);
        // A button that could not be made leaves no hole, because the next one is placed from the
        // last button that was.
        if (!button) continue;
        // The scale must be set before the box is measured, since the spacing below uses the
        // scaled size.
        button->setScale(buttons.scale);
        const eng::Size box = button->boundingBox().size;
        if (!previous) {
            // A box 80 wide and 100 high has its centre 14 left of the background's edge, so 26 of
            // it lie inside, and 150 below the top, which leaves one button height free above it.
            button->setPosition(bg.getMinX() - (box.width / 2.f - kButtonInset), bg.getMaxY() - 1.5f * box.height);
            firstButton_ = button;
        } else {
            // Each further centre lies one box height plus the gap lower, 105 for a height of 100
            // and a gap of 5.
            button->setPosition(previous->getPosition() - eng::Vec2(0.f, box.height + buttons.gap));
        }
        menu_->addChild(button);
        previous = button;
    }
}

MenuItemSpritePem* StagepropOption::createMenuBtn(StagepropType kind, bool visible) {
    eng::Sprite* frame = eng::Sprite::create("spo_btnFrame.png");
    if (!frame) {
        eng::engineLog("StagepropOption: no button frame; kind %d gets no button", static_cast<int>(kind));
        return nullptr;
    }
    if (visible) {
        const char* file = StagepropKinds::buttonPictureOf(kind);
        // A kind without a picture, or with a missing one, still gets a working button that shows
        // the bare frame.
        if (eng::Sprite* picture = file ? eng::Sprite::create(file) : nullptr) {
            const eng::Size fs = frame->getContentSize();
            picture->setPosition(fs.width / 2.f + 2.f, fs.height / 2.f - 2.f);
            frame->addChild(picture);
        }
    }
    MenuItemSpritePem* button = MenuItemSpritePem::createMenuItemSpritePem(
        frame, this, &StagepropOption::openDetails, false, kButtonDebounce, true);
    if (!button) return nullptr;
    button->tag = kind;
    // A hidden button is still added and can become the first one, which is how showWithAction
    // opens the drawer of a setting with a single kind.
    button->setVisible(visible);
    return button;
}

void StagepropOption::openDetails(eng::Ref* node) {
    auto* button = dynamic_cast<MenuItemSpritePem*>(node);
    // This also takes the null first button of a panel without buttons: showWithAction then slides
    // in with no drawer opened.
    if (!button) return;
    // Another finger on a kind button must not pull the list from under a drag.
    if (details_ && details_->isDragUnderWay()) return;
    if (!details_) {
        const eng::Rect bg = background_->boundingBox();
        // A background whose lower-left corner is (480, 0) gives a drawer at (502, 46), 120 wide
        // and 608 high.
        const eng::Rect showRect(bg.getMinX() + kDrawerLeft, bg.getMinY() + kDrawerBottom, kDrawerWidth,
                                 kDrawerHeight);
        details_ = StagepropDetails::createWithShowRect(showRect);
        if (!details_) {
            eng::engineLog("StagepropOption: the item drawer cannot be made");
            // The drawer pointer stays null here, so the next press tries again.
            return;
        }
        details_->setDelegate(this);
        details_->setPosition(eng::Vec2());
        addChild(details_, kDetailsZ);
    }
    details_->refreshWithStagepropType(static_cast<StagepropType>(button->tag), stage_);
}

void StagepropOption::showWithAction() {
    openDetails(firstButton_);
    runAction(eng::MoveTo::create(kShowTime, eng::Vec2()));
    NQAudio::sound.play("Common:common_003");
}

// The box leaves out the panel's own position, so the answer is the same before, during and after
// the slide.
float StagepropOption::getStagepropOptionLeftX() const { return background_->boundingBox().getMinX(); }

void StagepropOption::callBackForSptdClicked(StagepropType kind, int index) {
    // The listener may drop the panel while it handles the call; the guard holds it until the call
    // returns. The drag callbacks below do the same.
    eng::RefGuard keep(this);
    if (delegate_) delegate_->stageproSelected(kind, index);
}

void StagepropOption::callBackForSptdDragStart(StagepropType kind, int index) {
    eng::RefGuard keep(this);
    if (delegate_) delegate_->stageproDragStart(kind, index);
}

void StagepropOption::callBackForSptdDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    eng::RefGuard keep(this);
    if (delegate_) delegate_->stageproDraged(kind, index, dropRect);
}
