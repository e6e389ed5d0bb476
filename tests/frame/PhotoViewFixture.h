#pragma once

#include "FrameFolder.h"
#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "frame/PhotoView.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/PhotosLocationHander.h"

// An opener as the finales and the album are: a layer that hears of the
// view closing.
class Opener : public eng::Layer, public PhotoViewDelegate {
public:
    static Opener* create() {
        auto* o = new Opener();
        o->init();
        o->autorelease();
        return o;
    }
    void onPhotoViewClose() override {
        ++closes;
        if (then) then();
    }
    int closes = 0;
    std::function<void()> then;
};

// The photo view's pictures, particle and book, a running scene with an
// opener, and photos to show.
class PhotoViewScene {
public:
    explicit PhotoViewScene(FrameFolder& folder) {
        folder.picture("pv_frame.png", 500, 760);
        folder.picture("pv_close.png", 60, 60);
        folder.picture("pv_share.png", 120, 50);
        folder.picture("pv_share_cn.png", 130, 50);
        folder.picture("pv_slocation.png", 80, 80);
        folder.picture("pv_slocation_cn.png", 90, 80);
        folder.picture("pag_frame.png", 210, 300);
        folder.picture("pv_book.png", 100, 80);
        folder.write("particle", "particles/paizhao.plist", {"duration=0.5"});
        folder.write("armature", "image/book.ExportJson", {"name=book", "picture=pv_book.png", "animations=open:30"});
        PhotosLocationHander::reset();
        scene = eng::Scene::create();
        opener = Opener::create();
        scene->addChild(opener);
        eng::Director::getInstance().runWithScene(scene);
        eng::Director::getInstance().tick(0.f);
    }
    ~PhotoViewScene() { PhotosLocationHander::reset(); }

    // Top half red, bottom half blue, as a picture's rows are.
    static eng::Sprite* photo(int w, int h) {
        eng::Texture* texture = eng::Texture::createWithSize(w, h);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = texture->getPixels() + static_cast<std::size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                row[x * 4 + 0] = y < h / 2 ? 255 : 0;
                row[x * 4 + 2] = y < h / 2 ? 0 : 255;
                row[x * 4 + 3] = 255;
            }
        }
        return eng::Sprite::createWithTexture(texture);
    }
    // As a finale makes it: drawn into a render texture and shown flipped.
    static eng::Sprite* renderedPhoto(int w, int h) {
        eng::RenderTexture* rt = eng::RenderTexture::create(w, h);
        eng::Sprite* content = photo(w, h);
        content->setPosition(w / 2.f, h / 2.f);
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(content);
        rt->end();
        eng::Sprite* s = eng::Sprite::createWithTexture(rt->getTexture());
        s->setFlipY(true);
        return s;
    }

    // Opened as the opener contract says.
    PhotoView* open(eng::Sprite* photo, bool canSave, bool showAdmobOnClose) {
        PhotoView* view = PhotoView::create(photo, canSave);
        if (!view) return nullptr;
        view->delegate = opener;
        view->showAdmobOnClose = showAdmobOnClose;
        opener->addChild(view, 888);
        return view;
    }

    // A tap in design points, past the buttons' interval.
    static void tap(const eng::Vec2& at) {
        eng::Clock::advance(0.5);
        auto& touches = eng::Director::getInstance().getTouchDispatcher();
        touches.touchBegan(7, at);
        touches.touchEnded(7, at);
    }
    static eng::Vec2 worldCentre(eng::Node* node) {
        const eng::Rect box = node->boundingBox();
        return node->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
    }

    eng::Scene* scene = nullptr;
    Opener* opener = nullptr;
};
