#pragma once

#include "engine/scene/Node.h"

namespace testsupport {

// A node that counts its own end, so a test sees exactly when it goes.
class CountedNode : public eng::Node {
public:
    static CountedNode* create(int* deaths) {
        auto* n = new CountedNode(deaths);
        n->init();
        n->autorelease();
        return n;
    }
    explicit CountedNode(int* deaths) : deaths_(deaths) {}
    ~CountedNode() override { ++*deaths_; }

private:
    int* deaths_;
};

}  // namespace testsupport
