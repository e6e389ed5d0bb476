#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "frame/StageTypes.h"

namespace eng {
class Armature;
class Sprite;
}

class ArmatureFiles;
class DressupModel;
class MiniGameBase;
class PhotoViewDelegate;
class StagepropOption;
class StagepropOptionDelegate;

// What every dress-up finale does the same way: the stage-prop panel on the
// right, the model centred in the room it leaves, the panel's taps and
// drops changing her items, the photo of her look and the scene put back
// when the photo view closes. The finale layer owns one and keeps its own
// derivation, set-up, sounds and eyes.
//
//   class HairDye4 : public MiniGameBase, public StagepropOptionDelegate, public PhotoViewDelegate {
//       DressupFinale finale{this};
//       bool init() override {
//           if (!initWithIsFirstStep(false)) return false;
//           setCameraVisible(true);
//           finale.addBackground("comm_bg_fuzzy3.jpg");
//           if (!finale.addPanel(kStageHairDye, this)) return false;
//           transitionInAction();
//           setSuccessOver();
//           return true;
//       }
//       void setModelAndShow(DressupModel* m) {
//           if (m) m->refreshDefaultClothing();
//           finale.takeOverModel(m);              // held, moved over, standing on the bottom edge
//       }
//       void transitionInActionOver() override { finale.openPanel(); }
//       void stageproSelected(StagepropType k, int i) override { finale.select(k, i); }
//       void stageproDraged(StagepropType k, int i, const eng::Rect& r) override { finale.drop(k, i, r); }
//       void cameraHander() override { finale.takePhoto(this); }
//       void onPhotoViewClose() override { finale.restore(); }
//   };
//
// A finale that makes its own model (the hair cut, the dress-up game) calls
// placeModel instead: she stands 50 below the middle and is photographed at
// the picture's centre; a model taken over stands on the bottom edge, in the
// photo too. Without a model (none handed over yet) every operation leaves
// her out.
class DressupFinale {
public:
    static constexpr int kModelZ = 1;
    static constexpr int kPanelZ = 88;
    static constexpr int kPhotoViewZ = 888;
    // A model the finale makes stands this far below the visible middle.
    static constexpr float kOwnModelDrop = 50.f;
    static constexpr int kEyesZ = 0;
    static inline const eng::Vec2 kEyesAt{170.f, 634.f};

    explicit DressupFinale(MiniGameBase* layer) : layer_(layer) {}
    DressupFinale(const DressupFinale&) = delete;
    DressupFinale& operator=(const DressupFinale&) = delete;

    // The room at (centre x, middle), z 0.
    eng::Sprite* addBackground(const std::string& picture);
    // The panel, set up for the setting with the listener, waiting beyond
    // the right edge at z 88. False (logged) when it cannot be made.
    bool addPanel(StageType stage, StagepropOptionDelegate* listener);
    // Opens the panel's first drawer and slides it in.
    void openPanel();

    // The model the finale made, at its rest, z 1; she stands at
    // (rest x, middle - 50) and is photographed at the picture's centre.
    void placeModel(DressupModel* model);
    // The eyes of a model the finale made: the armature of that name
    // (its file added through `files`) blinking with animation 1, centred
    // at (170, 634) on her, z 0. Null without a model, or (logged) without
    // the file.
    eng::Armature* addEyes(ArmatureFiles& files, const std::string& name);
    // A model from the step before, held while she leaves her old parent
    // (without cleanup: her actions go on) and added at her rest, z 1; she
    // stands at (rest x, h/2) and is photographed at (vw/2, h/2). Null is
    // logged and changes nothing, as does a second model.
    bool takeOverModel(DressupModel* model);
    // The model's rest: x centred between the visible left edge and the
    // panel's left edge.
    eng::Vec2 restPosition() const;
    // Where the photo shows her, in the picture's space.
    eng::Vec2 photoPosition() const;

    // A tap on an item and a drop of one; the model's results (false
    // without a model).
    bool select(StagepropType kind, int index);
    bool drop(StagepropType kind, int index, const eng::Rect& dropRect);

    // The photo: buttons, heart counter and panel hidden, the room and the
    // model (at her photo position) drawn into a picture of the visible
    // area, shown in a photo view (z 888) that tells `delegate` when it
    // closes; she stays at the photo position until then. When the picture
    // or the view cannot be made the scene is put back at once (logged).
    void takePhoto(PhotoViewDelegate* delegate);
    // The photo view closed: buttons and heart counter shown (the first time
    // the next-step button becomes a second home button), the panel shown,
    // the model back at her rest.
    void restore();

    eng::Sprite* background = nullptr;  // in the tree
    DressupModel* model = nullptr;       // in the tree
    StagepropOption* panel = nullptr;    // in the tree

private:
    MiniGameBase* layer_;
    bool takenOver_ = false;
};
