// The tests' read-only view of the running game, as JSON text for JavaScript.
#include "platform/web/WebTestHooks.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/web/WebLoop.h"

namespace gf {

namespace {

// Drawable pixels per CSS pixel of the canvas.
float pixelRatio(Host& host) {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    // Width alone sets the ratio, and callers use it for heights too. A 780 pixel wide screen on a
    // 390 pixel wide canvas gives 2; a canvas with no width gives 1 in place of a division by
    // zero.
    return cssWidth > 0.0 ? host.screenSize().x / static_cast<float>(cssWidth) : 1.0f;
}

// The banners on screen, [x, y, width, height] each in CSS pixels.
nlohmann::json bannersInCss(WebLoop& loop) {
    float ratio = pixelRatio(loop.host());
    // Made an array up front, so that having no banners prints as [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (const ScreenOverlay& o : loop.backend().shownOverlays()) {
        if (!o.fullScreen) {
            out.push_back(
                {o.rect.x / ratio, o.rect.y / ratio, o.rect.width / ratio, o.rect.height / ratio});
        }
    }
    return out;
}

// What keeps progress from being saved ("none", "unread", "inUse", "saveFailed"), and why.
nlohmann::json troubleOf(const PreferenceStore& prefs) {
    // The trouble's number indexes these names, so their order must follow the enum's, and a value
    // added there needs a name here.
    const char* names[] = {"none", "unread", "inUse", "saveFailed"};
    return {{"trouble", names[static_cast<int>(prefs.trouble())]}, {"cause", prefs.troubleCause()}};
}

}  // namespace

std::string WebTestHooks::state(WebLoop& loop) {
    Host& host = loop.host();
    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& entry : host.prefs().all()) {
        prefs[entry.first] = entry.second;
    }
    // A braced list of pairs that begin with a string becomes a JSON object, while the two bare
    // numbers of "screen" become an array. That size is in drawable pixels, unlike the banners.
    nlohmann::json out{{"frames", loop.frames()},
                       {"paused", loop.paused()},
                       {"scene", host.activeSceneIndex()},
                       {"time", host.time()},
                       {"screen", {host.screenSize().x, host.screenSize().y}},
                       {"drawingScale", loop.drawingScale()},
                       {"banners", bannersInCss(loop)},
                       {"prefs", prefs},
                       {"prefsTrouble", troubleOf(host.prefs())}};
    return out.dump();
}

std::string WebTestHooks::probe(WebLoop& loop, const std::string& name) {
    Host& host = loop.host();
    std::string base = name;
    int occurrence = 0;
    // The last '#' splits the name: "Crate#2" looks for "Crate" with occurrence 2, and "a#b#1" for
    // "a#b" with 1. Without a '#' the occurrence stays 0; atoi also gives 0 when no digits follow.
    if (auto hash = name.rfind('#'); hash != std::string::npos) {
        occurrence = std::atoi(name.c_str() + hash + 1);
        base = name.substr(0, hash);
    }
    Entity* entity = host.find(base, occurrence);
    if (entity == nullptr) {
        return nlohmann::json{{"error", "no active entity \"" + name + "\""}}.dump();
    }
    float ratio = pixelRatio(host);
    nlohmann::json out{{"name", name}};
    Vec2 pixels;
    // The rectangle is tried before the camera, so a widget can be probed in a scene without one.
    // Its point is the centre: x 100 and width 40 give 120, which at ratio 2 is reported as 60.
    if (auto* rect = entity->getComponent<RectTransform>()) {
        Rect r = rect->screenRect(host);
        pixels = Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        out["rect"] = {r.x / ratio, r.y / ratio, r.width / ratio, r.height / ratio};
    } else if (Camera* camera = Camera::main(host)) {
        Vec3 screen = camera->worldToScreenPoint(entity->position());
        pixels = Vec2{screen.x, screen.y};
    } else {
        return nlohmann::json{{"error", "no main camera to project \"" + name + "\""}}.dump();
    }
    out["x"] = pixels.x / ratio;
    out["y"] = pixels.y / ratio;
    // A label's size as drawn, in CSS pixels (world-space canvases included).
    if (const auto* text = entity->getComponent<Text>()) {
        out["textPixels"] = static_cast<float>(text->fontSize) * Canvas::scaleOf(*entity) / ratio;
    }
    return out.dump();
}

}  // namespace gf

// The text stays valid until the next call (JavaScript copies it at once).
extern "C" EMSCRIPTEN_KEEPALIVE const char* gf_web_state() {
    // Static, so the returned pointer outlives the call. The probe below keeps a buffer of its own
    // and leaves this one untouched.
    static std::string text;
    gf::WebLoop* loop = gf::WebLoop::current();
    text = loop != nullptr ? gf::WebTestHooks::state(*loop) : "{\"error\": \"not started\"}";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* gf_web_probe(const char* name) {
    static std::string text;
    gf::WebLoop* loop = gf::WebLoop::current();
    // A null name is swapped for "" first, since std::string cannot be built from a null pointer.
    text = loop != nullptr ? gf::WebTestHooks::probe(*loop, name != nullptr ? name : "")
                           : "{\"error\": \"not started\"}";
    return text.c_str();
}
