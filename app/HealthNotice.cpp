/*
 * Makes the health notice and places it on a layer, centred near the bottom of the visible area.
 * Adding it first asks whether the channel shows one, then builds the text and a font size that
 * follows the screen height.
 */
#include "app/HealthNotice.h"

#include "app/GameSettings.h"
#include "engine/director/Director.h"
#include "engine/label/SystemFontLabel.h"
#include "platform/RXUtils.h"

bool HealthNotice::isShownOnThisChannel() { return RXUtils::getTovakChannel() != "HUAWEI"; }

std::string HealthNotice::text() {
    return std::string("抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n") +
           "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。\n" + " \n" + "客服邮箱：" +
           gamesettings::kCustomerServiceEmail;
}

float HealthNotice::fontSize() {
    eng::Director& d = eng::Director::getInstance();
    const eng::View& view = d.getView();
    // Without a design resolution the window height is used instead. A height of 640 gives size
    // 11, and 1280 gives 22.
    const float height =
        view.hasDesignResolution() ? view.getDesignResolutionSize().height : d.getWinSize().height;
    return height / 640.f * 11.f;
}

eng::SystemFontLabel* HealthNotice::addTo(eng::Node* layer, const eng::Color3B& color) {
    // Null stands for a channel without the notice as well as for a missing layer, so it need not
    // mean an error.
    if (!layer || !isShownOnThisChannel()) return nullptr;
    eng::SystemFontLabel* label = eng::SystemFontLabel::create(text(), "Helvetica", fontSize());
    if (!label) return nullptr;
    label->setColor(color);
    eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size v = d.getVisibleSize();
    label->setPosition(o.x + v.width / 2, o.y + kBottomMargin);
    layer->addChild(label, kZOrder);
    return label;
}
