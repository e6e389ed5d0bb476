/*
 * Creates an autoreleased cell that shows no row yet, or null when init fails.
 */
#include "engine/scroll/TableViewCell.h"

namespace eng {

TableViewCell* TableViewCell::create() {
    auto* c = new TableViewCell();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

}  // namespace eng
