/*
 * A property list with the arrays "points" and "curves" is turned into movement actions, one inner
 * array per curve. Every point text is parsed into a node with an anchor and two handles, and each
 * curve is a list of indexes into those nodes. CurveBuilder walks such a list, placing the target
 * at the first node and adding a Bezier move for each later one. Unreadable parts are logged and
 * skipped, so the rest of the file still yields actions.
 */
#include <string>
#include <vector>

#include "engine/actions/BezierTo.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "platform/RXUtils.h"

namespace {

// One node of the path: where it lies and its two handles. A node whose text
// could not be read keeps its place, so the indexes after it still count.
struct PathNode {
    eng::Point anchor;
    eng::Point in;
    eng::Point out;
    bool valid = false;
};

bool readPoint(const std::string& text, eng::Point& p) {
    std::size_t comma = text.find(',');
    // Demands a comma with text on both sides, but does not check that this text is numeric.
    if (comma == std::string::npos || comma == 0 || comma + 1 == text.size()) return false;
    RXUtils::parsePositionCString(text.c_str(), p.x, p.y);
    return true;
}

// "{ax,ay}|{ix,iy}|{ox,oy}", cut at the first two bars.
PathNode readNode(const std::string& text) {
    PathNode node;
    std::size_t first = text.find('|');
    // A missing first bar is passed on as npos, so one test below covers both bars. "{0,0}|{1,2}"
    // has just one bar and gives an invalid node.
    std::size_t second = first == std::string::npos ? first : text.find('|', first + 1);
    if (second == std::string::npos) return node;
    // For "{0,0}|{1,2}|{3,4}" the bars are at 5 and 11, so the middle piece is 5 characters from
    // position 6. The last piece runs to the end of the text, further bars included.
    node.valid = readPoint(text.substr(0, first), node.anchor) &&
                 readPoint(text.substr(first + 1, second - first - 1), node.in) &&
                 readPoint(text.substr(second + 1), node.out);
    return node;
}

std::vector<PathNode> readNodes(const char* file, eng::Array* points) {
    std::vector<PathNode> nodes;
    for (std::size_t i = 0; i < points->count(); ++i) {
        auto* text = dynamic_cast<eng::String*>(points->at(i));
        nodes.push_back(text ? readNode(text->text()) : PathNode{});
        if (!nodes.back().valid) eng::engineLog("RXUtils: %s: point %zu is not three points, skipped", file, i);
    }
    return nodes;
}

// Holds the file name and the node list by pointer and reference, without copies, so both must
// outlive the builder. The duration applies to each single move, not to the curve as a whole.
class CurveBuilder {
public:
    CurveBuilder(const char* file, const std::vector<PathNode>& nodes, float duration)
        : file_(file), nodes_(nodes), duration_(duration) {}

    eng::Array* build(std::size_t curve, const std::vector<int>& indexes, bool closed) const {
        eng::Array* actions = eng::Array::create();
        const std::size_t n = indexes.size();
        for (std::size_t i = 0; i < n; ++i) {
            eng::Action* action = nullptr;
            // This test comes first, so a closed curve with a single index still gets its
            // placement and no closing move. For the indexes 0, 1, 2 of an open curve the result
            // is a placement at node 0, then moves to 1 and 2.
            if (i == 0) {
                if (const PathNode* start = node(curve, indexes[0])) action = eng::Place::create(start->anchor);
            } else if (closed && i == n - 1) {
                // The last index of a closed curve only marks the closing step; its value is not
                // looked at. The move goes from the last stored node to node 0.
                action = closingMove(curve);
            } else {
                action = move(curve, indexes[i - 1], indexes[i]);
            }
            // A step with a bad node is left out and the others stay, so the array may be shorter
            // than the index list.
            if (action) actions->add(action);
        }
        return actions;
    }

private:
    const PathNode* node(std::size_t curve, int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) {
            eng::engineLog("RXUtils: %s: curve %zu names node %d of %zu, skipped", file_, curve, index, nodes_.size());
            return nullptr;
        }
        const PathNode& n = nodes_[static_cast<std::size_t>(index)];
        if (!n.valid) {
            eng::engineLog("RXUtils: %s: curve %zu names unreadable node %d, skipped", file_, curve, index);
            return nullptr;
        }
        return &n;
    }

    // The node is left by the out-handle of the node stored before its
    // target; a move to node 0 has none there and takes the out-handle of
    // the node it comes from.
    eng::Action* move(std::size_t curve, int previous, int index) const {
        const PathNode* to = node(curve, index);
        if (!to) return nullptr;
        // A move to node 3 takes the out-handle of node 2, even when the curve arrives from node
        // 5. Only the handle is used; no start point is passed to the action.
        const PathNode* from = node(curve, index > 0 ? index - 1 : previous);
        if (!from) return nullptr;
        return eng::BezierTo::create(duration_, from->out, to->in, to->anchor);
    }

    eng::Action* closingMove(std::size_t curve) const {
        // Without this test, size() - 1 would wrap around for an empty list.
        if (nodes_.empty()) return nullptr;
        const PathNode* last = node(curve, static_cast<int>(nodes_.size() - 1));
        const PathNode* first = node(curve, 0);
        if (!last || !first) return nullptr;
        return eng::BezierTo::create(duration_, last->out, first->in, first->anchor);
    }

    const char* file_;
    const std::vector<PathNode>& nodes_;
    float duration_;
};

}  // namespace

// The caller gets an array in every case: it is empty when the file name is null, the file can't
// be read or one of the two arrays is missing.
eng::Array* RXUtils::readBezierActionPlist(const char* file, float duration, bool closed) {
    eng::Array* result = eng::Array::create();
    if (!file) return result;
    eng::Dictionary* dict = eng::PropertyList::readDictionary(file);
    if (!dict) return result;
    eng::Array* points = dict->array("points");
    eng::Array* curves = dict->array("curves");
    if (!points || !curves) {
        eng::engineLog("RXUtils: %s lacks the array \"%s\"", file, points ? "curves" : "points");
        return result;
    }
    const std::vector<PathNode> nodes = readNodes(file, points);
    const CurveBuilder builder(file, nodes, duration);
    for (std::size_t c = 0; c < curves->count(); ++c) {
        auto* text = dynamic_cast<eng::String*>(curves->at(c));
        std::vector<int> indexes;
        if (text) parseIntString(text->text().c_str(), indexes);
        if (indexes.empty()) eng::engineLog("RXUtils: %s: curve %zu names no node", file, c);
        // Added even when the curve has no usable index, so entry c of the result always belongs
        // to curve c of the file.
        result->add(builder.build(c, indexes, closed));
    }
    return result;
}
