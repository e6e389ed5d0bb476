#pragma once

#include "engine/base/Ref.h"

// The bridge listener of the camera request: hands the picture taken to the
// first child of the running scene that is a MainMenuDelegate.
class CameraCallBackObject : public eng::Ref {
public:
    // path names the picture file. Other tags than the camera's are only
    // logged; a missing or undecodable picture reaches no listener.
    void sendCameraResult(int tag, const char* path);
};
