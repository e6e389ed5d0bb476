#pragma once

#include <span>
#include <string>

#include "frame/StageTypes.h"

// What the panel and the model know of each item kind and each setting:
// picture names, the kind whose icons a drawer shows, and the kind buttons.
class StagepropKinds {
public:
    StagepropKinds() = delete;

    // The kind buttons of a setting, top to bottom. A setting with a single
    // kind has one hidden button, so its drawer is the only one.
    struct StageButtons {
        std::span<const StagepropType> kinds;
        bool visible = false;
        float scale = 1.f;
        float gap = 5.f;
    };
    // No kinds for a value outside the settings.
    static StageButtons buttonsOf(int stage);

    // Some kinds share the icons of another: the make-up earrings and
    // necklaces those of the plain ones, the hair-dye brows, shadows and
    // lashes those of the make-up ones.
    static int iconKindOf(int kind);
    // The picture on the kind's button; null for the kinds that only have
    // a hidden button (and for values outside the kinds).
    static const char* buttonPictureOf(int kind);

    // "spo_<kind>_<index>.png": dragged, worn and placed.
    static std::string itemPicture(int kind, int index);
    // "spo_icon_<icon kind>_<index>.png", the drawer's cell.
    static std::string iconPicture(int kind, int index);
    // "spo_<kind>_<index>_top.png", the second layer of some worn items.
    static std::string topPicture(int kind, int index);
};
