#pragma once

#include "frame/MiniGameBase.h"
#include "frame/PhotoViewDelegate.h"

// The dress-up game, one step with the camera ready from the start. For now
// it shows the chrome and plays its music; the stage-prop panel and the
// model are still to come. It takes no touches of its own and never counts
// as completed.
class Dressup : public MiniGameBase, public PhotoViewDelegate {
public:
    bool init() override;
    void onPhotoViewClose() override;
};
