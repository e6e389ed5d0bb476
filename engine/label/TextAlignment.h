#pragma once

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// The share of the free width that goes before a line.
inline float alignmentShare(TextHAlignment a) {
    return a == TextHAlignment::Left ? 0.f : (a == TextHAlignment::Center ? 0.5f : 1.f);
}
inline float alignmentShare(TextVAlignment a) {
    return a == TextVAlignment::Top ? 0.f : (a == TextVAlignment::Center ? 0.5f : 1.f);
}

}  // namespace eng
