// UI service: taps from the pointer and queued presses (frame step 1), and the widget layout
// for drawing.
#include "host/ui/UiSystem.h"

#include <algorithm>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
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

bool takesTaps(const Component& c) {
    const ObjectType& t = c.objectType();
    return t.isA(objectTypeOf<Button>()) || t.isA(objectTypeOf<Slider>()) ||
           t.isA(objectTypeOf<Panel>());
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
    followPointer(host);
    std::vector<Ref<Button>> due = std::move(pending_);
    pending_.clear();
    if (due.empty()) {
        return;
    }
    const std::vector<UiElement> items = layout(host);
    for (const auto& r : due) {
        Button* b = r.get();
        if (b == nullptr) {
            continue;
        }
        // What the player cannot see cannot be pressed: the press lands where a tap at the
        // button's centre would.
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const UiElement& e) { return e.widget == b; });
        if (it != items.end() && pressableIn(items, it->rect.center()) == b) {
            b->press();
        }
    }
}

// Down on a button arms it, up on the same button presses it; a pointer that leaves the button
// while held, or comes up where something is drawn over it, presses nothing. A press that begins
// on any element of the UI (or on an overlay above it) belongs to the UI until it lifts, so the
// game under it does not take it as well.
void UiSystem::followPointer(Host& host) {
    Input& in = host.input();
    if (!in.pointerWentDown() && !in.pointerWentUp() && !held_) {
        return;
    }
    const Vec2 at = in.pointerPosition();
    if (in.pointerWentDown()) {
        held_.reset();
        bool taken = coveredAt(at);
        if (!taken) {
            const std::vector<UiElement> items = layout(host);
            taken = topmostIn(items, at).has_value();
            held_ = Ref<Button>(pressableIn(items, at));
        }
        in.setPointerOverUi(taken);
        return;
    }
    Button* armed = held_.get();
    if (armed == nullptr) {
        held_.reset();
        return;
    }
    if (coveredAt(at) || buttonAt(host, at) != armed) {
        held_.reset();  // dragged off, or an overlay came up over it: no press
        return;
    }
    if (in.pointerWentUp()) {
        held_.reset();
        armed->press();
    }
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

std::optional<UiElement> UiSystem::topmostIn(const std::vector<UiElement>& items, Vec2 screen) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!takesTaps(*it->widget) || !it->rect.contains(screen)) {
            continue;
        }
        // A panel drawn as a button's face is that button.
        if (auto* face = it->entity->getComponent<Button>(); face != nullptr && face->enabled()) {
            return UiElement{face, it->entity, it->canvas, it->rect};
        }
        return *it;
    }
    return std::nullopt;
}

Button* UiSystem::pressableIn(const std::vector<UiElement>& items, Vec2 screen) {
    std::optional<UiElement> top = topmostIn(items, screen);
    if (!top || !top->widget->objectType().isA(objectTypeOf<Button>())) {
        return nullptr;
    }
    auto* b = static_cast<Button*>(top->widget);
    return b->canPress() ? b : nullptr;
}

std::optional<UiElement> UiSystem::topmostAt(Host& host, Vec2 screen) const {
    return topmostIn(layout(host), screen);
}

Button* UiSystem::buttonAt(Host& host, Vec2 screen) const {
    return pressableIn(layout(host), screen);
}

}  // namespace gf
