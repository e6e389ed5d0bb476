/*
 * Checks how a station number becomes a running mini-game and how the player gets back from it.
 * The controller builds a scene with a single layer, the caller hands that scene to the director,
 * and the layer's home button leads to a new hub. The first fixture starts from a scene that plays
 * the hub and writes just the files its tests need. The second writes the whole content list to
 * disk and then builds every station from it, reading the log for files that could not be found.
 */
#include <functional>
#include <string>
#include <typeinfo>

#include "MiniGameFixture.h"
#include "app/MenuItemSpritePem.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameBase.h"
#include "frame/MiniGameController.h"
#include "frame/PhotoAlbumGame.h"
#include "games/beauty/Dressup.h"
#include "games/beauty/Makeup.h"
#include "games/beauty/NailSalon.h"
#include "games/beauty/Pedicure.h"
#include "games/cleaning/CleanGame.h"
#include "games/cleaning/Cleaning.h"
#include "games/hair/HairCut.h"
#include "games/hair/HairDye.h"
#include "games/hair/HairPerm.h"

namespace {

class MiniGameControllerTest : public MiniGameTest {
protected:
    void SetUp() override {
        // Has to come first: the folder written to on the next line belongs to the base fixture.
        MiniGameTest::SetUp();
        folder->write("sound", "sound/game2_005.mp3");
        hub = run(nullptr);
    }
    // Enters the mini-game as a station tap does.
    eng::Scene* enter(int index) {
        eng::Scene* scene = MiniGameController::sceneWithMiniGameIdx(index);
        // An index without a mini-game gives null, and the director is then left alone. Otherwise
        // the entry fades through white for half a second, so tests have to wait that out as well
        // as the settling.
        if (scene) eng::Director::getInstance().replaceScene(scene, 0.5f, eng::Color3B::white());
        return scene;
    }
    static eng::Node* onlyLayer(eng::Scene* scene) {
        // Null unless there is exactly one child, so a stray second node in the scene fails the
        // caller's check instead of going unnoticed.
        return scene && scene->getChildrenCount() == 1 ? scene->getChildren().front() : nullptr;
    }
    static eng::Scene* running() { return eng::Director::getInstance().getRunningScene(); }
    // The layer's home button, pressed.
    static void pressHome(eng::Node* layer) {
        for (eng::Node* c : layer->getChildren()) {
            if (auto* menu = dynamic_cast<eng::Menu*>(c)) {
                // A press soon after another is swallowed by the button's debounce, 0.4 seconds on
                // a step's buttons. Moving the clock on by one second makes sure that each press
                // made here counts. Home is taken to be the first item of the menu.
                eng::Clock::advance(1.0);
                static_cast<MenuItemSpritePem*>(menu->getChildren().front())->activate();
                return;
            }
        }
        ADD_FAILURE() << "no home button";
    }

    eng::Scene* hub = nullptr;
};

TEST_F(MiniGameControllerTest, EachIndexBuildsItsLayerAsTheOnlyChild) {
    struct Case {
        int index;
        // A reference, because type_info cannot be copied. The objects behind typeid live as long
        // as the program.
        const std::type_info& type;
        const char* music;  // null: none
        int touchPriority;  // -1: takes no touches
    } cases[] = {
        {0, typeid(Pedicure), "bg_fingernail", 1}, {1, typeid(NailSalon), "bg_fingernail", 2},
        {2, typeid(HairPerm), "bg_hair", 1},       {3, typeid(HairCut), "bg_hair", 1},
        {4, typeid(HairDye), "bg_hair", 1},        {5, typeid(Dressup), "bg_cloth", -1},
        {6, typeid(Cleaning), "bg_cloth", 1},      {7, typeid(CleanGame), "bg_homepage", 1},
        {8, typeid(Makeup), "bg_cloth", 2},        {9, typeid(PhotoAlbumGame), nullptr, 1},
    };
    // The salon cleaning's tools, without which its first step hands over
    // as soon as it settles.
    for (int type = 0; type < 5; ++type) {
        folder->picture("cg_tut" + std::to_string(type) + ".png", 60, 40);
        folder->picture("cg_tutt" + std::to_string(type) + ".png", 60, 40);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Neighbouring rows share a track. Stopping it and emptying the log makes each row prove
        // that its own build starts the music.
        NQUtils::stopBackgroundMusic();
        eng::AudioEngine::getInstance().clearCallLog();
        // Switched on so that the check below can see the build hide it. The interstitials are
        // compared with the count before the build, as they add up from row to row.
        JNICommon::showAdmob();
        const int before = interstitials();
        eng::Scene* scene = MiniGameController::sceneWithMiniGameIdx(c.index);
        ASSERT_NE(scene, nullptr);
        eng::Node* layer = onlyLayer(scene);
        ASSERT_NE(layer, nullptr);
        // Compares the exact class of the object; a dynamic_cast would let a derived class pass
        // too.
        EXPECT_EQ(typeid(*layer), c.type);
        EXPECT_EQ(layer->getZOrder(), 0);
        EXPECT_EQ(MiniGameController::getCurMiniGameIdx(), c.index);
        EXPECT_FALSE(JNICommon::isBannerShown());
        EXPECT_EQ(interstitials(), before + 1);
        if (c.music) {
            EXPECT_TRUE(musicStarted(c.music));
        } else {
            EXPECT_TRUE(eng::AudioEngine::getInstance().getCallLog().empty());
        }
        // The cast goes to Layer and not to MiniGameBase, because the photo album, index 9, is a
        // layer but not a mini-game step.
        auto* l = static_cast<eng::Layer*>(layer);
        EXPECT_EQ(l->isTouchEnabled(), c.touchPriority >= 0);
        if (c.touchPriority >= 0) {
            EXPECT_EQ(l->getTouchPriority(), c.touchPriority);
        }
        EXPECT_EQ(dynamic_cast<MiniGameBase*>(layer) != nullptr, c.index != 9);

        // Settled: the first steps bring the banner back, the album does not.
        eng::Director::getInstance().replaceScene(scene);
        // Past the 0.6 seconds in which a first step settles.
        runFor(0.7);
        EXPECT_EQ(JNICommon::isBannerShown(), c.index != 9);
        EXPECT_TRUE(l->isBackKeyEnabled());
        JNICommon::hiddenAdmob();
    }
}

TEST_F(MiniGameControllerTest, AnIndexOutsideTheTableGivesNoSceneAndLeavesTheHubAsItWas) {
    // Sets a remembered index that the failed calls must leave alone. Building this scene hides
    // the banner and asks for an interstitial, so the banner is shown and the count taken after
    // it.
    MiniGameController::sceneWithMiniGameIdx(4);
    JNICommon::showAdmob();
    const int before = interstitials();
    // One below the table, one just past its last index 9, and one far outside.
    for (int index : {-1, 10, 1000}) {
        SCOPED_TRACE(index);
        folder->log.lines.clear();
        EXPECT_EQ(MiniGameController::sceneWithMiniGameIdx(index), nullptr);
        EXPECT_TRUE(logged("MiniGameController: no mini-game " + std::to_string(index)));
    }
    EXPECT_EQ(MiniGameController::getCurMiniGameIdx(), 4);
    EXPECT_TRUE(JNICommon::isBannerShown());
    EXPECT_EQ(interstitials(), before);
    EXPECT_EQ(running(), hub);
}

// A first step whose opening starts an action with a call back to itself,
// then finds its content missing.
class FailingFirstStep : public MiniGameBase {
public:
    // Counted in a static, since the object is gone by the time the test looks.
    ~FailingFirstStep() override { ++destroyed; }
    bool init() override {
        if (!initWithIsFirstStep(true)) return false;
        // The action refers back to this layer. If the layer were destroyed with the action still
        // scheduled, the call after a tenth of a second would reach freed memory.
        runAction(eng::Sequence::create(eng::DelayTime::create(0.1f),
                                        eng::CallFunc::create(this, &FailingFirstStep::opened)));
        return false;
    }
    void opened() { ++calls; }
    static int destroyed, calls;
};
int FailingFirstStep::destroyed = 0;
int FailingFirstStep::calls = 0;

TEST_F(MiniGameControllerTest, AFirstStepThatFailsAfterStartingAnActionIsReleasedNotDeleted) {
    // Reset here, so that running the test again in the same process counts from zero.
    FailingFirstStep::destroyed = FailingFirstStep::calls = 0;
    // initNewLayer takes over the new object, and on a failed init it gives null back and disposes
    // of the layer itself. The caller must not delete it.
    EXPECT_EQ(MiniGameController::initNewLayer(new FailingFirstStep()), nullptr);
    // Its action and timers went with it; nothing is left to run on it.
    runFor(1.0);
    // Exactly one: zero would mean a leaked layer, two a layer destroyed twice.
    EXPECT_EQ(FailingFirstStep::destroyed, 1);
    EXPECT_EQ(FailingFirstStep::calls, 0);
    EXPECT_EQ(running(), hub);
}

TEST_F(MiniGameControllerTest, HomeStopsEverySoundAndFadesThroughBlackToANewHub) {
    // Kept, so the new hub cannot take the old one's address.
    eng::RefGuard keepHub(hub);
    eng::Scene* game = enter(3);
    // Half a second of fade and 0.6 of settling make 1.1 seconds, so the game is on stage and its
    // banner is back.
    runFor(1.2);
    ASSERT_EQ(running(), game);
    ASSERT_TRUE(JNICommon::isBannerShown());
    NQAudio::sound.play("Game2:game2_008");
    ASSERT_TRUE(NQAudio::sound.isSoundPlaying("Game2:game2_008"));
    const int before = interstitials();

    pressHome(onlyLayer(game));
    // No frame has run since the press: sounds and banner are off at once and do not wait for the
    // fade.
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game2:game2_008"));
    EXPECT_FALSE(JNICommon::isBannerShown());
    EXPECT_EQ(interstitials(), before + 1);
    runFor(0.1);
    eng::Director& d = eng::Director::getInstance();
    EXPECT_TRUE(d.isFading());
    // Entering fades through white, so zero for red and green tells the way home apart from the
    // way in.
    EXPECT_EQ(d.getFadeOverlay().r, 0);
    EXPECT_EQ(d.getFadeOverlay().g, 0);
    EXPECT_GT(d.getFadeOverlay().a, 0);
    runFor(0.5);
    EXPECT_FALSE(d.isFading());
    EXPECT_NE(running(), game);
    EXPECT_NE(running(), hub);
    // Still the one from the press; the arrival of the new hub asks for no other.
    EXPECT_EQ(interstitials(), before + 1);
}

TEST_F(MiniGameControllerTest, TheAlbumGoesHomeToo) {
    eng::Scene* album = enter(9);
    eng::RefGuard keep(album);
    runFor(1.2);
    const int before = interstitials();
    pressHome(onlyLayer(album));
    // pressHome moves the clock past the debounce, so this press does reach the album. That just
    // one interstitial is added is therefore due to the album ignoring a second way home.
    pressHome(onlyLayer(album));
    runFor(0.6);
    EXPECT_NE(running(), album);
    EXPECT_EQ(interstitials(), before + 1);
}

TEST_F(MiniGameControllerTest, TheLastEntryIsTheOneRemembered) {
    enter(0);
    runFor(1.2);
    eng::Scene* second = enter(4);
    runFor(1.2);
    EXPECT_EQ(MiniGameController::getCurMiniGameIdx(), 4);
    // Going home does not clear the remembered index, so it still names the station just left.
    static_cast<MiniGameBase*>(onlyLayer(second))->gobackMain();
    runFor(0.6);
    EXPECT_EQ(MiniGameController::getCurMiniGameIdx(), 4);
}

}  // namespace

namespace {

// The placeholder content as the build writes it: every station builds and
// settles from it without a missing file.
class MiniGameContentTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        content::ParseResult list = content::parseContentList(testsupport::readFile(SALON_CONTENT_LIST));
        // A failed assertion in SetUp keeps the test body from running, so a broken list is
        // reported here and not as a row of missing files.
        ASSERT_TRUE(list.errors.empty());
        const std::string data = std::filesystem::path(SALON_CONTENT_LIST).parent_path() / "data";
        for (const content::Entry& e : list.entries) {
            std::string error;
            bool ok = true;
            // Each kind has its own writer, which reports trouble through ok and error. The
            // assertion after the chain names the entry that failed.
            if (e.kind == "picture") ok = content::writePicture(e, folder->res(), error);
            else if (e.kind == "particle") ok = content::writeParticle(e, folder->res(), error);
            else if (e.kind == "armature") ok = content::writeArmature(e, folder->res(), error);
            else if (e.kind == "font") ok = content::writeFont(e, folder->res(), error);
            else if (e.kind == "data") ok = content::writeData(e, folder->res(), data, error);
            // Sounds need only be there: the audio wrapper plays a file that
            // an earlier test of the run registered.
            else if (e.kind == "sound") testsupport::writeFile(folder->res() + "/" + e.path, "mp3");
            ASSERT_TRUE(ok) << e.path << ": " << error;
        }
        folder->log.lines.clear();
    }
};

TEST_F(MiniGameContentTest, EveryStationBuildsFromTheList) {
    for (int index = 0; index < MiniGameController::kMiniGameCount; ++index) {
        SCOPED_TRACE(index);
        // Emptied for each station, so that a line found below belongs to the index in the trace.
        folder->log.lines.clear();
        eng::Scene* scene = MiniGameController::sceneWithMiniGameIdx(index);
        ASSERT_NE(scene, nullptr);
        eng::Director::getInstance().replaceScene(scene);
        runFor(1.0);
        // The album is not a MiniGameBase and skips this part. For the others the calls below
        // reach for the shared content that merely opening the station might not load: heart,
        // cover, flash, hints, tips and success look.
        if (auto* step = dynamic_cast<MiniGameBase*>(scene->getChildren().front())) {
            step->addHeartAction(eng::Vec2(100, 100), 0.f);
            step->transitionInAction();
            step->goCamera();
            step->setCameraVisible(true);
            step->setManualNextStepVisible(true, true);
            step->addChild(step->createTip(1.f, true));
            step->addChild(step->createTip(1.f, false));
            step->randSuccessBg(eng::Sprite::create());
            // Covers the heart's one-second flight and the half second of the cover, so that files
            // needed at their end are asked for as well.
            runFor(1.2);
        }
        // The stations may log other things. Just the two phrases that report a missing file count
        // as a failure.
        for (const std::string& line : folder->log.lines) {
            EXPECT_EQ(line.find("cannot find"), std::string::npos) << line;
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        }
    }
}

}  // namespace
