#pragma once

namespace eng {
class Layer;
class Scene;
}

// The way into a mini-game or the album from a hub station, and the way
// back to the hub. Indexes: 0 pedicure, 1 manicure, 2 hair perm, 3 hair cut,
// 4 hair dye, 5 dress-up, 6 face spa, 7 salon cleaning, 8 make-up, 9 album.
class MiniGameController {
public:
    MiniGameController() = delete;

    static constexpr int kMiniGameCount = 10;
    static constexpr int kPhotoAlbumIdx = 9;
    static constexpr float kFadeTime = 0.5f;

    // A new autoreleased scene holding the first layer of that mini-game;
    // it remembers the index, hides the banner and asks for an
    // interstitial. Null (logged, nothing else changed) for an index outside
    // 0 to 9 or a layer that cannot be built: the hub then stays where it
    // is and takes touches again.
    static eng::Scene* sceneWithMiniGameIdx(int index);

    // Stops every keyed sound and fades through black to a new hub, then
    // hides the banner and asks for an interstitial. completed says that the
    // mini-game last entered was finished.
    static void gobackMainScene(bool completed);

    // Runs the initialisation of a layer just allocated (holding its one
    // reference) and hands it to the autorelease pool; null when that fails.
    // A failed layer is cleaned up and released, never deleted: actions it
    // started in its initialisation still hold it until they are stopped.
    static eng::Layer* initNewLayer(eng::Layer* layer);

    // The index last entered; 0 before the first.
    static int getCurMiniGameIdx() { return s_curMiniGameIdx; }

private:
    static int s_curMiniGameIdx;
};
