#pragma once

#include "engine/scene/LayerColor.h"

namespace eng {
class Menu;
class Sprite;
}  // namespace eng

class MenuItemSpritePem;
class PhotoViewDelegate;

// The modal photo pop-up: the screen dimmed, the photo scaled to cover a
// 417 x 632 window inside a frame, close and share buttons, and a save
// button that stores the photo in the album's waiting slots. It takes every
// touch and the back key while open and hides the banner.
//
// The opener adds it to its own layer at z 888 and sets delegate and
// showAdmobOnClose right after create.
class PhotoView : public eng::LayerColor {
public:
    static constexpr float kWindowWidth = 417.f;
    static constexpr float kWindowHeight = 632.f;
    static constexpr int kTouchPriority = -129;
    static constexpr const char* kBookFile = "book.ExportJson";

    // Null for a null photo, one without size or one that has a parent.
    static PhotoView* create(eng::Sprite* photo, bool canSave);
    ~PhotoView() override;
    bool initWithPhotoImage(eng::Sprite* photo, bool canSave);

    void close(eng::Ref* sender);
    void share(eng::Ref* sender);
    void mail(eng::Ref* sender);
    void photos(eng::Ref* sender);
    void savePhotoToLocation(eng::Ref* sender);

    // The scale-out, then the view leaves its parent.
    void hidden();
    // The burst at the end of the pop-in.
    void showEffect();
    void enableSaveLocationBtn();

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void backKeyPressed() override;

    eng::Sprite* getPhotoSprite() const { return photoSprite; }
    eng::Sprite* getMarkSprite() const { return markSprite; }
    // Null without canSave.
    MenuItemSpritePem* getSaveLocationBtn() const { return saveLocationBtn; }
    MenuItemSpritePem* getCloseBtn() const { return closeBtn_; }
    MenuItemSpritePem* getShareBtn() const { return shareBtn_; }
    eng::Menu* getMenu() const { return menu_; }
    // The cover scale of the photo.
    float getPhotoScale() const { return photoScale_; }

    // Closing shows the banner again.
    bool showAdmobOnClose = false;
    // Told once when the view closes, then cleared; not owned.
    PhotoViewDelegate* delegate = nullptr;

protected:
    eng::Sprite* photoSprite = nullptr;
    // An empty sprite on the photo marking a corner for the shared picture.
    eng::Sprite* markSprite = nullptr;
    MenuItemSpritePem* saveLocationBtn = nullptr;

private:
    // Hands the photo, with the mark at the whole photo's corner, to a
    // platform service.
    void handOver(void (*service)(eng::Node*));
    bool writePhoto(const std::string& path);
    // The book; where the flying copy goes.
    eng::Vec2 showBook();
    void flyCopyTo(const eng::Vec2& target);

    MenuItemSpritePem* closeBtn_ = nullptr;
    MenuItemSpritePem* shareBtn_ = nullptr;
    eng::Menu* menu_ = nullptr;
    float photoScale_ = 1.f;
    int bookLoads_ = 0;
    bool closing_ = false;
};
