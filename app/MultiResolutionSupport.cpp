/*
 * Hands the design size and the content folders to the engine, so it has to run before code that
 * lays out by the visible size or loads by bare file name.
 */
#include "app/MultiResolutionSupport.h"

#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"

void MultiResolutionSupport::setMultiResolutionEnable() {
    eng::Director::getInstance().getView().setDesignResolutionSize(designResolution());
    eng::FileUtils::getInstance().setSearchPaths({"image", "datalist", "fonts", "particles"});
}
