/*
 * Checks that the first application created stays the registered one until it is destroyed, and
 * that its launch hook runs a single time whether it succeeds or fails. A small subclass writes
 * each hook call into a list owned by the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"

namespace {

class Journal : public eng::Application {
public:
    explicit Journal(std::vector<std::string>& lines, bool launches = true) : lines_(lines), launches_(launches) {}
    ~Journal() override { lines_.push_back("gone"); }
    bool onLaunch() override {
        lines_.push_back("launch");
        return launches_;
    }
    void onEnterBackground() override { lines_.push_back("background"); }
    void onEnterForeground() override { lines_.push_back("foreground"); }

private:
    // A reference to the test's list, which must outlive the application, since the destructor
    // still writes to it.
    std::vector<std::string>& lines_;
    bool launches_;
};

TEST(Application, OneInstanceLaunchedOnceUntilDestroyed) {
    ASSERT_EQ(eng::Application::getInstance(), nullptr);
    std::vector<std::string> lines;
    auto* first = new Journal(lines);
    EXPECT_EQ(eng::Application::getInstance(), first);
    EXPECT_FALSE(first->hasLaunched());
    EXPECT_TRUE(first->run());
    EXPECT_FALSE(first->run());
    EXPECT_EQ(lines, (std::vector<std::string>{"launch"}));

    {
        // A list of its own keeps the second application's "gone" out of the first one's record.
        std::vector<std::string> other;
        Journal second(other);
        EXPECT_EQ(eng::Application::getInstance(), first) << "a second application took over";
    }
    EXPECT_EQ(eng::Application::getInstance(), first);

    eng::Application::destroyInstance();
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    EXPECT_EQ(lines.back(), "gone");
    // With no instance left, a further call has to be harmless.
    eng::Application::destroyInstance();
}

TEST(Application, AFailedLaunchIsReportedAndNotRepeated) {
    std::vector<std::string> lines;
    Journal app(lines, false);
    EXPECT_FALSE(app.run());
    // A failed launch counts as launched, which is what keeps the second run() from calling the
    // hook again.
    EXPECT_TRUE(app.hasLaunched());
    EXPECT_FALSE(app.run());
    EXPECT_EQ(lines, (std::vector<std::string>{"launch"}));
}

}  // namespace
