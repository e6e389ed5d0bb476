// The shop's list "repairTableData.plist" as any text: the entries read
// hold slots in range and keep the file's order, none lies past a gap in the
// numbering, and the shop built from them shows, prices and sells exactly
// those entries.
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/files/PropertyList.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "frame/HeartDataHander.h"
#include "frame/RepairBuyAlert.h"
#include "frame/RepairPurchases.h"
#include "frame/RepairShopData.h"
#include "frame/RepairTableView.h"
#include "frame/RepairTableViewDelegate.h"
#include "support/FuzzSupport.h"

namespace {

// Stands in for the shop's owner. The checks take a counter before an action and compare it
// afterwards, so a call too many shows up as well as a missing one.
struct Hub : RepairTableViewDelegate {
    void repairTableViewClicked(int slot, int variant) override {
        ++clicks;
        lastSlot = slot;
        lastVariant = variant;
    }
    void refreshValueWhenCallBought() override { ++refreshes; }
    int clicks = 0;
    int refreshes = 0;
    int lastSlot = -1;
    int lastVariant = -1;
};

// A null root has no entries, so for a list that could not be read the first gap is at number 0.
const eng::Dictionary* entryDict(const eng::Dictionary* root, int number) {
    return root ? root->dictionary("repairData_" + std::to_string(number)) : nullptr;
}

// The field as the file states it, when it is an integer or a whole real.
bool plainNumber(const eng::Dictionary* dict, const char* key, int& out) {
    const eng::Ref* object = dict->get(key);
    if (const auto* i = dynamic_cast<const eng::Integer*>(object)) {
        out = i->value();
        return true;
    }
    if (const auto* f = dynamic_cast<const eng::Float*>(object)) {
        const double v = f->value();
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9) {
            out = static_cast<int>(v);
            return true;
        }
    }
    return false;
}

void checkEntries(const std::vector<RepairShopEntry>& entries, const eng::Dictionary* root) {
    // The first number without a dictionary: with repairData_0, _1 and _3 the gap is 2, and entry
    // 3 must not be listed.
    int gap = 0;
    while (entryDict(root, gap)) ++gap;
    int previous = -1;
    for (const RepairShopEntry& e : entries) {
        FUZZ_CHECK(e.slot >= 0 && e.slot < RepairShopData::kSlotCount);
        FUZZ_CHECK(e.variant >= 0);
        // Strictly rising numbers rule out duplicates as well as a changed order.
        FUZZ_CHECK(e.number > previous);
        FUZZ_CHECK(e.number < gap);
        previous = e.number;
        const eng::Dictionary* dict = entryDict(root, e.number);
        FUZZ_CHECK(dict != nullptr);
        int v = 0;
        // Only plainly stated fields are compared; how the loader reads other forms, such as text,
        // is not judged here.
        if (plainNumber(dict, "res_repairIdx", v)) FUZZ_CHECK(v == e.slot);
        if (plainNumber(dict, "childType", v)) FUZZ_CHECK(v == e.variant);
        if (plainNumber(dict, "heartPrice", v)) FUZZ_CHECK(v == e.price);
    }
    // A well-formed entry before the gap is never left out.
    std::size_t at = 0;
    // Walks the numbers and the entries side by side. A good number must be the next entry; a
    // doubtful one may be listed or left out. If number 1 of three has a slot out of range and is
    // left out, the entries are 0 and 2, and "at" still ends at 2, their count.
    for (int n = 0; n < gap; ++n) {
        const eng::Dictionary* dict = entryDict(root, n);
        int slot = 0, variant = 0, price = 0;
        const bool good = plainNumber(dict, "res_repairIdx", slot) && plainNumber(dict, "childType", variant) &&
                          plainNumber(dict, "heartPrice", price) && slot >= 0 &&
                          slot < RepairShopData::kSlotCount && variant >= 0;
        const bool listed = at < entries.size() && entries[at].number == n;
        if (good) FUZZ_CHECK(listed);
        if (listed) ++at;
    }
    FUZZ_CHECK(at == entries.size());
}

// Zero stands for "nothing to pay": the entry is free, has a negative price or is already bought.
// The purchase record is read on each call, so checkShop holds before and after a sale.
int expectedPrice(const RepairShopEntry& e) {
    return e.price > 0 && !RepairPurchases::isBought(e.number) ? e.price : 0;
}

void checkShop(RepairTableView* shop, const std::vector<RepairShopEntry>& entries) {
    FUZZ_CHECK(shop->getEntries() == entries);
    const int count = static_cast<int>(entries.size());
    FUZZ_CHECK(shop->numberOfCellsInTableView(shop->getTableView()) == count);
    // Starts at -1 and ends at count, one step outside the list on either side, where each getter
    // must answer 0.
    for (int i = -1; i <= count; ++i) {
        const bool in = i >= 0 && i < count;
        const RepairShopEntry* e = in ? &entries[static_cast<std::size_t>(i)] : nullptr;
        FUZZ_CHECK(shop->getResRepairIdx(i) == (e ? e->slot : 0));
        FUZZ_CHECK(shop->getChildType(i) == (e ? e->variant : 0));
        FUZZ_CHECK(shop->getHeartPrice(i) == (e ? expectedPrice(*e) : 0));
    }
}

// The open offer is a direct child of the shop; null means none is showing.
RepairBuyAlert* alertOf(RepairTableView* shop) {
    for (eng::Node* c : shop->getChildren()) {
        if (auto* a = dynamic_cast<RepairBuyAlert*>(c)) return a;
    }
    return nullptr;
}

void ticks(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(1.f / 60.f);
}

// Touches the first cell in sight and, for a priced one, says yes to the
// offer: the hearts pay for it exactly when they suffice.
void buyFirstInSight(RepairTableView* shop, const std::vector<RepairShopEntry>& entries, Hub& hub) {
    eng::TableView* list = shop->getTableView();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        eng::TableViewCell* cell = list->cellAtIndex(i);
        // Cells scrolled out of sight do not exist, so the first one found is the one touched.
        if (!cell) continue;
        const RepairShopEntry& e = entries[static_cast<std::size_t>(i)];
        const int price = shop->getHeartPrice(i);
        // Hearts and clicks are noted before the touch, because a sale changes both.
        const int hearts = HeartDataHander::getHasHeartNums();
        const int clicks = hub.clicks;
        shop->tableCellTouched(list, cell);
        RepairBuyAlert* alert = alertOf(shop);
        // A free or already bought entry reaches the delegate straight from the touch, with no
        // offer in between.
        if (price < 1) {
            FUZZ_CHECK(alert == nullptr);
            FUZZ_CHECK(hub.clicks == clicks + 1 && hub.lastSlot == e.slot && hub.lastVariant == e.variant);
            return;
        }
        FUZZ_CHECK(alert != nullptr);
        FUZZ_CHECK(alert->getCellIdx() == e.number && alert->getPrice() == price);
        // Says yes to the offer. With 20 hearts and a price of 12, 8 remain and the price drops to
        // 0; having exactly 12 is enough too.
        alert->callBoughtBtn();
        if (hearts >= price) {
            FUZZ_CHECK(RepairPurchases::isBought(e.number));
            FUZZ_CHECK(HeartDataHander::getHasHeartNums() == hearts - price);
            FUZZ_CHECK(hub.clicks == clicks + 1 && hub.lastSlot == e.slot && hub.lastVariant == e.variant);
            FUZZ_CHECK(shop->getHeartPrice(i) == 0);
        } else {
            // Too few hearts: the alert changes its layout, while hearts, purchases and clicks
            // stay as they were. Cancel then answers the alert.
            FUZZ_CHECK(alert->isNotEnoughLayout());
            FUZZ_CHECK(!RepairPurchases::isBought(e.number));
            FUZZ_CHECK(HeartDataHander::getHasHeartNums() == hearts);
            FUZZ_CHECK(hub.clicks == clicks);
            alert->callCancelBtn();
        }
        // One cell per input is enough; going on would need fresh counts for each sale.
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The shop's pictures and price font from the placeholder content.
    fuzzing::setUp({"image", "fonts"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    // The sandbox is emptied before the store reloads, so purchases and hearts of the previous
    // input do not carry over. The list is written only after that, or it would be deleted too.
    fuzzing::clearSandbox();
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.reload();
    const std::string text(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(fuzzing::writeFile(fuzzing::sandboxFile(RepairShopData::kFileName), text));

    const std::vector<RepairShopEntry> entries = RepairShopData::load();
    const eng::Dictionary* root = eng::PropertyList::readDictionaryFromString(text);
    // Loading through the file and parsing the same text directly must give equal entries.
    FUZZ_CHECK(RepairShopData::parse(root) == entries);
    checkEntries(entries, root);

    // Some entries already bought, some hearts to spend.
    for (const RepairShopEntry& e : entries) {
        // Roughly a third of the entries, chosen by the input's size: at size 10, numbers 2, 5 and
        // 8 are bought.
        if ((static_cast<std::size_t>(e.number) + size) % 3 == 0) store.setBoolForKey(RepairPurchases::key(e.number), true);
    }
    // From 0 to 39 hearts, so some offers can be paid and others cannot: size 95 gives 15.
    store.setIntegerForKey(HeartDataHander::kHeartKey, static_cast<int>(size % 40));

    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    ticks(1);
    // The shop gets a plain pointer to this local, which stays alive until after resetDirector and
    // endInput at the bottom.
    Hub hub;
    auto* shop = new RepairTableView();
    FUZZ_CHECK(shop->init());
    shop->autorelease();
    shop->delegate = &hub;
    scene->addChild(shop, 666);
    checkShop(shop, entries);

    // Slid in, scrolled to the top and taking touches.
    ticks(31);
    eng::TableView* list = shop->getTableView();
    FUZZ_CHECK(list->isTouchEnabled());
    FUZZ_CHECK(entries.empty() || list->cellAtIndex(0) != nullptr);
    buyFirstInSight(shop, entries, hub);
    ticks(20);
    // The same check again: an entry just bought must now be priced at 0, the others unchanged.
    checkShop(shop, entries);

    // The far end of the list, and a purchase the list does not hold.
    list->setContentOffset(list->maxContainerOffset());
    // Gives the list two frames to bring in the cells at its new offset before the last one is
    // looked for.
    ticks(2);
    FUZZ_CHECK(entries.empty() || list->cellAtIndex(static_cast<int>(entries.size()) - 1) != nullptr);
    const int refreshes = hub.refreshes;
    // Entry numbers rise, so the last one plus 1 is not in the list; with no entries, 0 is not
    // either. Such a purchase must not refresh the owner.
    shop->callBought(entries.empty() ? 0 : entries.back().number + 1);
    FUZZ_CHECK(hub.refreshes == refreshes);
    // The panel has a third of a second to slide away, after which it must be hidden and ready to
    // switch again.
    shop->swtichVisible();
    ticks(20);
    FUZZ_CHECK(shop->isPanelHidden() && shop->isSwitchReady());

    // The director is reset first and the pool drained second, so objects the running scene still
    // held are let go before the final drain.
    fuzzing::resetDirector();
    fuzzing::endInput();
    return 0;
}
