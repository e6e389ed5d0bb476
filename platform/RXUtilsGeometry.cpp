/*
 * Helps with points, colours, rectangles and angles. The clone functions make deep copies on the
 * heap that the caller owns and gives back through releaseCcpArray or deleteColorArray. Angles are
 * worked out in two steps: twoPointRadian finds the slope's angle and twoPointRadianNormal moves
 * it into the right quadrant.
 */
#include <cmath>

#include "engine/base/Log.h"
#include "platform/RXUtils.h"

void RXUtils::ccpAdd(eng::Point& a, const eng::Point& b) {
    a.x += b.x;
    a.y += b.y;
}

std::vector<eng::Point*>* RXUtils::cloneCcpArray(const std::vector<eng::Point*>* points) {
    if (!points) return nullptr;
    auto* copy = new std::vector<eng::Point*>();
    copy->reserve(points->size());
    // Null entries are kept, so indexes match those of the source.
    for (const eng::Point* p : *points) copy->push_back(p ? new eng::Point(*p) : nullptr);
    return copy;
}

// Deletes the points but leaves the vector usable; releaseCcpArray deletes both.
void RXUtils::clearCcpArray(std::vector<eng::Point*>* points) {
    if (!points) return;
    for (eng::Point* p : *points) delete p;
    points->clear();
}

void RXUtils::releaseCcpArray(std::vector<eng::Point*>* points) {
    if (!points) return;
    clearCcpArray(points);
    delete points;
}

eng::Color3B** RXUtils::cloneColorArray(const eng::Color3B* colors, int n) {
    if (!colors || n <= 0) {
        // A count of zero is an ordinary empty case and is not logged.
        if (n != 0) eng::engineLog("RXUtils::cloneColorArray: %d colours from %p", n, static_cast<const void*>(colors));
        return nullptr;
    }
    auto** copy = new eng::Color3B*[static_cast<std::size_t>(n)];
    for (int i = 0; i < n; ++i) copy[i] = new eng::Color3B(colors[i]);
    return copy;
}

void RXUtils::deleteColorArray(eng::Color3B** colors, int n) {
    if (!colors) return;
    if (n < 0) {
        eng::engineLog("RXUtils::deleteColorArray: count %d", n);
        return;
    }
    for (int i = 0; i < n; ++i) delete colors[i];
    delete[] colors;
}

// Grows or shrinks the rectangle about its centre: x 0 and width 10 with s 2 become x -5 and width
// 20.
void RXUtils::zoomRect(eng::Rect& r, float s) {
    const float w = r.size.width;
    const float h = r.size.height;
    r.origin.x -= w * (s - 1.f) * 0.5f;
    r.origin.y -= h * (s - 1.f) * 0.5f;
    r.size.width = w * s;
    r.size.height = h * s;
}

float RXUtils::radianToDegree(float radian) { return radian * 57.295776f; }

float RXUtils::degreeToRadian(float degree) { return degree * 0.017453292f; }

// The angle of the line from b to a, between -π/2 and π/2, so opposite directions give the same
// value.
float RXUtils::twoPointRadian(const eng::Point* a, const eng::Point* b) {
    if (!a || !b) return 0.f;
    const float dy = a->y - b->y;
    const float dx = a->x - b->x;
    if (dy == 0.f) return 0.f;
    // Avoids dividing by zero; straight up and straight down both give π/2 here.
    if (dx == 0.f) return 1.5707964f;
    return std::atan(dy / dx);
}

// Turns the angle into a direction within one full circle. For dx -1 and dy 1 the slope gives
// -0.785, and adding π makes 2.356; for dx 1 and dy -1 adding 2π makes 5.498.
float RXUtils::twoPointRadianNormal(const eng::Point* a, const eng::Point* b) {
    if (!a || !b) return 0.f;
    const float dy = a->y - b->y;
    const float dx = a->x - b->x;
    const float r = twoPointRadian(a, b);
    if (dx > 0.f && dy <= 0.f) return r < 0.f ? r + 6.2831855f : r;
    if (dx <= 0.f && dy <= 0.f) return r + 3.1415927f;
    if (dx <= 0.f && dy > 0.f) return r < 0.f ? r + 3.1415927f : r;
    return r;
}

// The smaller angle between two directions: 350 and 10 differ by 340, which gives 20 in either
// order. It expects a - b to lie within one turn, from -360 to 360.
float RXUtils::subDegree(float a, float b) {
    const float d = a - b;
    if (d < -180.f) return d + 360.f;
    if (d < 0.f) return -d;
    if (d > 180.f) return 360.f - d;
    return d;
}
