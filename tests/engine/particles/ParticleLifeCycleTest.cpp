#include <cmath>

#include "ParticleFixture.h"

using namespace eng;

namespace {

// Every live particle's place in the system's space, in order.
std::vector<Vec2> places(const ParticleSystem& ps) {
    std::vector<Vec2> out;
    for (const Particle& p : ps.getParticles()) out.push_back(ps.particlePosition(p));
    return out;
}

}  // namespace

class ParticleLifeCycleTest : public ParticleTest {};

TEST_F(ParticleLifeCycleTest, EmitsAtItsRateUpToItsTotal) {
    // 10 particles living 1 s: a full emitter makes 10 a second.
    ParticleSystem* ps = emitter(still());
    ASSERT_NE(ps, nullptr);
    const struct {
        int ticksSoFar;
        std::size_t count;
    } samples[] = {{1, 0}, {5, 0}, {6, 1}, {30, 5}, {59, 9}, {60, 10}};
    int done = 0;
    for (const auto& s : samples) {
        ticks(s.ticksSoFar - done);
        done = s.ticksSoFar;
        EXPECT_EQ(ps->getParticleCount(), s.count) << "after " << s.ticksSoFar << " ticks";
    }
    EXPECT_TRUE(ps->isFull());
    // From then on each death makes room for the next birth.
    for (int i = 0; i < 600; ++i) {
        ticks(1);
        ASSERT_GE(ps->getParticleCount(), 9u) << i;
        ASSERT_LE(ps->getParticleCount(), 10u) << i;
    }
    EXPECT_TRUE(ps->isActive());

    // Long frames emit what fell due, but never past the total.
    ParticleSystem* burst = emitter(with(still(), {{"maxParticles", "3"}, {"particleLifespan", "0.1"}}), "burst.plist");
    const float frames[] = {1.f, 0.05f, kFrame, 2.f, kFrame, kFrame};
    for (float dt : frames) {
        ticks(1, dt);
        EXPECT_LE(burst->getParticleCount(), 3u) << dt;
    }
}

TEST_F(ParticleLifeCycleTest, FiniteEmitterStopsThenRemovesItselfOnceEmpty) {
    // 0.5 s of emission, each particle lives 0.25 s.
    ParticleSystem* ps = emitter(with(still(), {{"duration", "0.5"}, {"particleLifespan", "0.25"}, {"maxParticles", "5"}}));
    ASSERT_NE(ps, nullptr);
    ps->setAutoRemoveOnFinish(true);
    ps->retain();  // to look at it after it has left

    ticks(29);
    EXPECT_TRUE(ps->isActive());
    ticks(1);
    EXPECT_FALSE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), scene_);

    ticks(10);  // the last particle was born at 0.5 s and dies at 0.75 s
    EXPECT_EQ(ps->getParent(), scene_);
    ticks(6);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_FALSE(ps->isRunning());
    ps->release();
}

TEST_F(ParticleLifeCycleTest, WithoutAutoRemoveAFinishedSystemStays) {
    ParticleSystem* ps = emitter(with(still(), {{"duration", "0.1"}, {"particleLifespan", "0.1"}}));
    ASSERT_NE(ps, nullptr);
    ticks(60);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), scene_);
}

TEST_F(ParticleLifeCycleTest, StopLetsTheLiveParticlesRunOut) {
    ParticleSystem* ps = emitter(still());  // forever
    ASSERT_NE(ps, nullptr);
    ticks(600);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GE(ps->getParticleCount(), 9u);

    ps->stopSystem();
    ps->setAutoRemoveOnFinish(true);
    EXPECT_FALSE(ps->isActive());
    ps->retain();
    // No births from now on: the count only falls, and the last one is
    // gone within one life.
    std::size_t last = ps->getParticleCount();
    int ticksToEmpty = 0;
    while (ps->getParticleCount() > 0 && ticksToEmpty < 100) {
        ticks(1);
        ++ticksToEmpty;
        ASSERT_LE(ps->getParticleCount(), last);
        last = ps->getParticleCount();
    }
    EXPECT_LE(ticksToEmpty, 60);
    EXPECT_GE(ticksToEmpty, 50);
    // It leaves on the tick its last particle dies.
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    ps->release();
}

TEST_F(ParticleLifeCycleTest, ResetStartsAgainFromNothing) {
    ParticleSystem* ps = emitter(with(still(), {{"duration", "0.5"}}));
    ASSERT_NE(ps, nullptr);
    ticks(40);
    EXPECT_FALSE(ps->isActive());
    const std::size_t before = ps->getParticleCount();
    EXPECT_EQ(before, 5u);

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_FLOAT_EQ(ps->getElapsed(), 0.f);
    ticks(30);  // a whole new run of the duration
    EXPECT_EQ(ps->getParticleCount(), 5u);
    EXPECT_FALSE(ps->isActive());

    // Reset while emitting drops the live particles too.
    ps->resetSystem();
    ticks(12);
    ps->resetSystem();
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleLifeCycleTest, StoppedAtBirthEmitsNothingUntilReset) {
    // How a step keeps a system ready for its brush: stopped at once, no removal.
    ParticleSystem* ps = emitter(still());
    ASSERT_NE(ps, nullptr);
    ps->setAutoRemoveOnFinish(false);
    ps->stopSystem();
    ticks(120);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), scene_);
    ps->resetSystem();
    ticks(12);
    EXPECT_EQ(ps->getParticleCount(), 2u);

    // Removal asked for later: it goes once its particles are gone.
    ps->setAutoRemoveOnFinish(true);
    ps->stopSystem();
    ticks(59);
    EXPECT_EQ(ps->getParent(), scene_);
    ticks(2);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ParticleLifeCycleTest, OnlyARunningSystemAdvances) {
    writeEmitter("idle.plist", still());
    ParticleSystem* ps = ParticleSystem::create("idle.plist");
    ASSERT_NE(ps, nullptr);
    ps->retain();
    ticks(60);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    scene_->addChild(ps);
    ticks(60);
    EXPECT_EQ(ps->getParticleCount(), 10u);
    ps->release();
}

TEST_F(ParticleLifeCycleTest, SameSeedSameParticles) {
    const Fields busy = with(still(), {{"speed", "50"},
                                      {"speedVariance", "40"},
                                      {"angleVariance", "180"},
                                      {"particleLifespanVariance", "0.5"},
                                      {"sourcePositionVariancex", "20"},
                                      {"sourcePositionVariancey", "20"},
                                      {"gravityy", "-30"},
                                      {"radialAcceleration", "10"},
                                      {"tangentialAcceleration", "15"}});
    auto run = [&](unsigned seed) {
        Random::srand(seed);
        ParticleSystem* ps = emitter(busy);
        ticks(45);
        auto out = places(*ps);
        ps->removeFromParent();
        return out;
    };
    const auto first = run(7);
    const auto again = run(7);
    const auto other = run(8);
    ASSERT_EQ(first.size(), again.size());
    ASSERT_FALSE(first.empty());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], again[i]) << i;
    }
    EXPECT_NE(first, other);
}

TEST_F(ParticleLifeCycleTest, PositionVarianceSpreadsTheBirthPlaces) {
    ParticleSystem* ps = emitter(with(still(), {{"maxParticles", "200"}, {"particleLifespan", "2"}}));
    ASSERT_NE(ps, nullptr);
    ps->setPosition(300, 400);
    ps->setPosVar(Vec2(50, 20));  // as a sparkle over a 100 x 40 picture
    ticks(60);
    const auto where = places(*ps);
    ASSERT_EQ(where.size(), 100u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vec2& p : where) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_GE(minX, -50.f);
    EXPECT_LE(maxX, 50.f);
    EXPECT_GE(minY, -20.f);
    EXPECT_LE(maxY, 20.f);
    // Spread over most of the box, not piled up in one place.
    EXPECT_GT(maxX - minX, 70.f);
    EXPECT_GT(maxY - minY, 28.f);

    ps->setPosVar(Vec2());
    ps->resetSystem();
    ticks(30);
    for (const Vec2& p : places(*ps)) EXPECT_EQ(p, Vec2());
}

TEST_F(ParticleLifeCycleTest, ParticlesMoveAsTheFileSays) {
    struct Case {
        const char* label;
        Fields fields;
        int age;        // ticks it has lived, its birth tick included
        Vec2 expected;  // of the first particle, in the system's space
        float tolerance;
    };
    const Case cases[] = {
        // Straight up at 120 units a second for half a second.
        {"speed", with(still(), {{"speed", "120"}}), 30, {0, 60}, 0.01f},
        {"angle", with(still(), {{"speed", "100"}, {"angle", "180"}}), 30, {-50, 0}, 0.01f},
        // Gravity from rest: about g t^2 / 2, the stepping adds half a frame.
        {"gravity", with(still(), {{"gravityx", "40"}}), 60, {40.f * 0.5f * (1.f + 1.f / 60.f), 0}, 0.05f},
        // Radius mode: starts on a circle of 100 and shrinks to 0 over its life.
        {"radius", with(still(), {{"emitterType", "1"}, {"maxRadius", "100"}, {"minRadius", "0"}, {"angle", "0"}}),
         30, {-50, 0}, 0.01f},
        {"radiusTurning",
         with(still(), {{"emitterType", "1"}, {"maxRadius", "100"}, {"minRadius", "100"}, {"angle", "0"},
                        {"rotatePerSecond", "180"}}),
         30, {0, -100}, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParticleSystem* ps = emitter(c.fields, std::string(c.label) + ".plist");
        ASSERT_NE(ps, nullptr);
        ps->setPosition(100, 100);
        // The first particle is born on the sixth tick and moves on it.
        ticks(5);
        ASSERT_EQ(ps->getParticleCount(), 0u);
        ticks(c.age);
        ASSERT_GE(ps->getParticleCount(), 1u);
        // Particles leave the list only by dying, so the oldest is still first.
        const Vec2 p = ps->particlePosition(ps->getParticles().front());
        EXPECT_NEAR(p.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(p.y, c.expected.y, c.tolerance);
        ps->removeFromParent();
    }
}

TEST_F(ParticleLifeCycleTest, SizeColourAndSpinRunFromStartToEnd) {
    ParticleSystem* ps = emitter(with(still(), {{"startParticleSize", "10"},
                                               {"finishParticleSize", "30"},
                                               {"startColorRed", "1"},
                                               {"startColorBlue", "0"},
                                               {"startColorAlpha", "1"},
                                               {"finishColorRed", "0"},
                                               {"finishColorBlue", "1"},
                                               {"finishColorAlpha", "0"},
                                               {"rotationStart", "0"},
                                               {"rotationEnd", "90"}}));
    ASSERT_NE(ps, nullptr);
    ticks(6);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    ticks(29);  // half its life, the birth tick counted
    const Particle& p = ps->getParticles().front();
    EXPECT_NEAR(p.size, 20.f, 0.01f);
    EXPECT_NEAR(p.color.r, 0.5f, 0.001f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.001f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.001f);
    EXPECT_NEAR(p.rotation, 45.f, 0.01f);

    // An end size of -1 keeps the start size.
    ParticleSystem* same = emitter(with(still(), {{"startParticleSize", "12"}, {"finishParticleSize", "-1"}}), "same.plist");
    ticks(50);
    for (const Particle& q : same->getParticles()) EXPECT_FLOAT_EQ(q.size, 12.f);
}

TEST_F(ParticleLifeCycleTest, FreeParticlesStayWhereTheyWereBorn) {
    // A particle born before the system moves keeps its place in the world
    // (free) or travels with the system (grouped); relative particles follow
    // the system's parent but not the system itself.
    Node* holder = Node::create();
    scene_->addChild(holder);
    holder->setPosition(1000, 0);
    struct Case {
        const char* type;
        Vec2 afterMovingSystem;
        Vec2 afterMovingParent;
    };
    const Case cases[] = {{"0", {-10, -20}, {-10 - 5, -20 - 7}}, {"1", {-10, -20}, {-10, -20}}, {"2", {0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        writeEmitter(std::string("type") + c.type + ".plist", with(still(), {{"positionType", c.type}}));
        ParticleSystem* ps = ParticleSystem::create(std::string("type") + c.type + ".plist");
        ASSERT_NE(ps, nullptr);
        holder->addChild(ps);
        ps->setPosition(0, 0);
        ticks(6);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        ps->setPosition(10, 20);
        Vec2 p = ps->particlePosition(ps->getParticles().front());
        EXPECT_NEAR(p.x, c.afterMovingSystem.x, 1e-3f);
        EXPECT_NEAR(p.y, c.afterMovingSystem.y, 1e-3f);
        holder->setPosition(1005, 7);
        p = ps->particlePosition(ps->getParticles().front());
        EXPECT_NEAR(p.x, c.afterMovingParent.x, 1e-3f);
        EXPECT_NEAR(p.y, c.afterMovingParent.y, 1e-3f);
        ps->removeFromParent();
        holder->setPosition(1000, 0);
    }
}

TEST_F(ParticleLifeCycleTest, ShrinkingTheTotalDropsTheExtra) {
    ParticleSystem* ps = emitter(still());
    ASSERT_NE(ps, nullptr);
    ticks(60);
    ps->setTotalParticles(4);
    EXPECT_EQ(ps->getParticleCount(), 4u);
    EXPECT_TRUE(ps->isFull());
    ps->setTotalParticles(-3);
    EXPECT_EQ(ps->getTotalParticles(), 0);
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST_F(ParticleLifeCycleTest, EmitsAgainAfterMovingToANewParentWhateverTheRemovalCleanedUp) {
    // A tool carries its sparkle from one layer to the next; the old layer
    // may leave with cleanup. After a reset it emits at its own rate again.
    writeEmitter("idle.plist", still());
    for (const bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "removed with cleanup" : "removed without cleanup");
        Node* oldLayer = Node::create();
        Node* tool = Node::create();
        ParticleSystem* ps = ParticleSystem::create("idle.plist");
        ASSERT_NE(ps, nullptr);
        tool->addChild(ps);
        oldLayer->addChild(tool);
        scene_->addChild(oldLayer);
        ticks(30);
        ASSERT_EQ(ps->getParticleCount(), 5u);

        tool->retain();
        scene_->removeChild(oldLayer, cleanup);
        tool->removeFromParentAndCleanup(false);
        Node* newLayer = Node::create();
        scene_->addChild(newLayer);
        newLayer->addChild(tool);
        tool->release();
        ps->resetSystem();
        ticks(30);
        EXPECT_EQ(ps->getParticleCount(), 5u);
        scene_->removeChild(newLayer, true);
    }
}
