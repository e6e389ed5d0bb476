/*
 * Writes one log line when a purge is asked for.
 */
#include "platform/TexturePurge.h"

#include "engine/base/Log.h"

void purgeUnusedTextures() { eng::engineLog("RXUtils: purging unused textures"); }
