#pragma once

// Drops the textures that nothing holds any more.
void purgeUnusedTextures();
