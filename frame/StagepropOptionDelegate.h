#pragma once

#include "engine/base/Geometry.h"
#include "frame/StageTypes.h"

// The stage-prop panel's listener: the step that owns the panel decides
// what a chosen or dropped item does. Every operation does nothing unless
// overridden. The panel holds a plain pointer and owns nothing.
class StagepropOptionDelegate {
public:
    virtual ~StagepropOptionDelegate() = default;

    // An item was tapped in the drawer.
    virtual void stageproSelected(StagepropType /*kind*/, int /*index*/) {}
    // A picture of the item left the drawer and follows the finger.
    virtual void stageproDragStart(StagepropType /*kind*/, int /*index*/) {}
    // The picture was let go; dropRect is its box in world space. The
    // picture is still shown while this runs.
    virtual void stageproDraged(StagepropType /*kind*/, int /*index*/, const eng::Rect& /*dropRect*/) {}
};
