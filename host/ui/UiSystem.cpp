// UI service: queued button presses (frame step 1) and the widget layout for drawing.
#include "host/ui/UiSystem.h"

#include <algorithm>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Panel.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace gf {

namespace {

bool isWidget(const Component& c) {
    const ObjectType& t = c.objectType();
    return t.isA(objectTypeOf<Panel>()) || t.isA(objectTypeOf<Text>()) ||
           t.isA(objectTypeOf<Image>()) || t.isA(objectTypeOf<Button>()) ||
           t.isA(objectTypeOf<Slider>());
}

void collect(Host& host, Entity& e, const Canvas* canvas, std::vector<UiElement>& out) {
    if (!e.activeSelf()) {
        return;
    }
    if (const auto* own = e.getComponent<Canvas>(); own != nullptr && own->enabled()) {
        canvas = own;
    }
    if (canvas != nullptr && canvas->visible()) {
        Rect rect;
        bool placed = false;
        for (const auto& c : e.components()) {
            if (!c->enabled() || !isWidget(*c)) {
                continue;
            }
            if (!placed) {
                const auto* rt = e.getComponent<RectTransform>();
                rect = rt != nullptr ? rt->screenRect(host) : RectTransform::parentRect(e, host);
                if (e.getComponent<Canvas>() != nullptr && rt == nullptr) {
                    rect = canvas->screenRect();
                }
                placed = true;
            }
            out.push_back(UiElement{c.get(), &e, canvas, rect});
        }
    }
    for (const auto& child : e.children()) {
        collect(host, *child, canvas, out);
    }
}

}  // namespace

void UiSystem::queuePress(Button& button) {
    pending_.emplace_back(&button);
}

void UiSystem::onInput(Host& host) {
    std::vector<Ref<Button>> due = std::move(pending_);
    pending_.clear();
    if (due.empty()) {
        return;
    }
    const std::vector<UiElement> items = layout(host);
    for (const auto& r : due) {
        if (Button* b = r.get(); b != nullptr && !covered(items, *b)) {
            b->press();
        }
    }
}

// A panel drawn over a button (a modal panel on a higher canvas) takes the taps aimed at it:
// what the player cannot see cannot be pressed. A button's own face does not cover it.
bool UiSystem::covered(const std::vector<UiElement>& items, const Button& button) {
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const UiElement& e) { return e.widget == &button; });
    if (it == items.end()) {
        return false;
    }
    const Vec2 centre = it->rect.center();
    for (++it; it != items.end(); ++it) {
        const Component* panel = it->entity->getComponent<Panel>();
        if (panel != nullptr && panel == it->widget && it->entity != &button.entity() &&
            it->rect.contains(centre)) {
            return true;
        }
    }
    return false;
}

std::vector<UiElement> UiSystem::layout(Host& host) const {
    std::vector<UiElement> out;
    for (Entity* root : host.roots()) {
        collect(host, *root, nullptr, out);
    }
    std::stable_sort(out.begin(), out.end(), [](const UiElement& a, const UiElement& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    return out;
}

Button* UiSystem::buttonAt(Host& host, Vec2 screen) const {
    std::vector<UiElement> items = layout(host);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->widget->objectType().isA(objectTypeOf<Button>())) {
            continue;
        }
        auto* b = static_cast<Button*>(it->widget);
        if (b->canPress() && it->rect.contains(screen)) {
            return covered(items, *b) ? nullptr : b;
        }
    }
    return nullptr;
}

}  // namespace gf
