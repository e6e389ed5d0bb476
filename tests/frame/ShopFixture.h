/*
 * Gives the shop tests a running scene, a shop list written to disk, and a listener that records
 * what the shop reports. A test calls writeShop before openShop, because the panel is opened over
 * the file that is there, then moves time with ticks and touches cells with pressCell. The
 * listener belongs to the fixture and each opened shop points at it, so its records add up over
 * several shops until a test resets it.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "frame/HeartDataHander.h"
#include "frame/RepairTableView.h"
#include "frame/RepairTableViewDelegate.h"
#include "support/GameWorld.h"

// The hub's side of the shop: what it was asked to show.
class ShopListener : public RepairTableViewDelegate {
public:
    // The defaulted comparison lets whole vectors of choices be compared in one expectation.
    struct Choice {
        int slot;
        int variant;
        bool operator==(const Choice&) const = default;
    };
    // A click goes into both lists: choices keep the slot and variant, events keep its order
    // relative to the refresh calls.
    void repairTableViewClicked(int slot, int variant) override {
        choices.push_back({slot, variant});
        events.push_back("clicked");
    }
    void refreshValueWhenCallBought() override { events.push_back("refresh"); }
    std::vector<Choice> choices;
    std::vector<std::string> events;
};

// The decoration shop in a running scene, over a shop list the test writes.
class ShopFixture : public ::testing::Test {
protected:
    struct Row {
        int slot;
        int variant;
        int price;
    };

    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::getInstance().runWithScene(scene);
        ticks(1);
    }

    // "repairData_0" onwards, one entry a row.
    void writeShop(const std::vector<Row>& rows) {
        std::string body;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            body += "<key>repairData_" + std::to_string(i) + "</key><dict><key>res_repairIdx</key><integer>" +
                    std::to_string(rows[i].slot) + "</integer><key>childType</key><integer>" +
                    std::to_string(rows[i].variant) + "</integer><key>heartPrice</key><integer>" +
                    std::to_string(rows[i].price) + "</integer></dict>\n";
        }
        writeShopXml(body);
    }
    void writeShopXml(const std::string& body) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a shop is opened. Each call replaces the earlier list.
        std::ofstream(world.writable() + "/repairTableData.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
            << body << "</dict></plist>\n";
    }

    RepairTableView* openShop() {
        auto* shop = new RepairTableView();
        EXPECT_TRUE(shop->init());
        shop->autorelease();
        // The delegate is set before the shop joins the scene, so reports from the first frame on
        // reach the hub.
        shop->delegate = &hub;
        scene->addChild(shop, 666);
        return shop;
    }
    // Opened, slid in and with its list taking touches.
    RepairTableView* openShopAndWait() {
        RepairTableView* shop = openShop();
        // 19 ticks for the slide and 12 for the list's opening scroll; with fewer the list would
        // ignore a press.
        ticks(31);
        return shop;
    }

    // The middle of a cell in sight, on the screen.
    static eng::Vec2 cellOnScreen(RepairTableView* shop, int idx) {
        eng::TableViewCell* cell = shop->getTableView()->cellAtIndex(idx);
        // A cell that is not in sight gives the zero point, so a press on it lands in the screen's
        // corner and not on the cell. Scroll to the cell first.
        if (!cell) return {};
        // The cell's position is in its parent's space, so the centre, 60 in from each side, is
        // converted through the parent.
        return cell->getParent()->convertToWorldSpace(cell->getPosition() + eng::Vec2(60, 60));
    }
    // A press on a cell through the list's own touch handling.
    static void pressCell(RepairTableView* shop, int idx) { tap(cellOnScreen(shop, idx)); }

    // Reaches an exact number through the public add and subtract calls: from 6, asking for 9 adds
    // 3 and asking for 5 subtracts 1.
    static void hearts(int n) {
        const int now = HeartDataHander::getHasHeartNums();
        if (n > now) HeartDataHander::addHeartNums(n - now);
        else HeartDataHander::subtractHeartNums(now - n);
    }

    static void ticks(int n) { testsupport::GameWorld::ticks(n); }
    static void tap(const eng::Vec2& at) { testsupport::GameWorld::tap(at); }
    static int played(const std::string& file) { return testsupport::GameWorld::played(file); }
    static void backKey() { eng::Director::getInstance().backKeyPressed(); }

    testsupport::GameWorld world;
    eng::Scene* scene = nullptr;
    ShopListener hub;
};
