#pragma once

#include "engine/base/Geometry.h"
#include "frame/StageTypes.h"

// The item drawer's listener (the panel): the same three reports as the
// panel's own listener hears. Every operation does nothing unless overridden.
class StagepropDetailsDelegate {
public:
    virtual ~StagepropDetailsDelegate() = default;

    virtual void callBackForSptdClicked(StagepropType /*kind*/, int /*index*/) {}
    virtual void callBackForSptdDragStart(StagepropType /*kind*/, int /*index*/) {}
    virtual void callBackForSptdDraged(StagepropType /*kind*/, int /*index*/, const eng::Rect& /*dropRect*/) {}
};
