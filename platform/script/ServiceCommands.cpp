// Driver commands and dump sections for UI buttons, the immediate-mode GUI and audio.
#include "platform/script/ServiceCommands.h"

#include <string>

#include "host/audio/AudioSystem.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/ui/Button.h"
#include "host/ui/GuiSystem.h"
#include "host/ui/RecordingGui.h"
#include "host/ui/UiSystem.h"
#include "platform/script/ScriptDriver.h"

namespace gf {

namespace {

using nlohmann::json;

// Lets a script press buttons and read back what the UI and audio did, through whichever services
// the host has. The two handlers check their target, then hand the press to the UI or GUI service,
// and throw CommandError when something they need is absent. The two section builders return an
// empty array in that case, so a dump still works in a run without the service.
// addBuiltinServiceCommands attaches them all to a driver, and has to run before a script line
// uses them.
void press(ScriptDriver& d, const json& c) {
    std::string name = ScriptDriver::text(c, "entity");
    Entity* e = d.state().findEntity(name, /*orInactive=*/true);
    if (e == nullptr) {
        throw CommandError("no entity named \"" + name + "\"");
    }
    auto* button = e->getComponent<Button>();
    if (button == nullptr) {
        throw CommandError("\"" + name + "\" has no Button");
    }
    if (!button->shown()) {
        throw CommandError("button \"" + name + "\" is hidden and cannot be pressed");
    }
    if (!button->canPress()) {
        throw CommandError("button \"" + name + "\" is disabled or not interactable");
    }
    auto* ui = d.host().service<UiSystem>();
    if (ui == nullptr) {
        throw CommandError("this run has no UI service");
    }
    ui->queuePress(*button);
}

void gui(ScriptDriver& d, const json& c) {
    std::string label = ScriptDriver::text(c, "label");
    auto* guis = d.host().service<GuiSystem>();
    RecordingGui* rec = guis != nullptr ? guis->recorder() : nullptr;
    // Covers both a host with no GUI service and a GUI service that has no recorder.
    if (rec == nullptr) {
        throw CommandError("this run has no recording GUI to press \"" + label + "\" in");
    }
    rec->pressNext(label);
}

json audioSection(Host& host, bool consume) {
    json out = json::array();
    auto* audio = host.service<AudioSystem>();
    if (audio == nullptr) {
        return out;
    }
    // Peeking leaves the events in place, so an `expect` on audio.0.clip does not take that event
    // away from the next dump.
    std::vector<AudioEvent> events = consume ? audio->takeEvents() : audio->events();
    for (const AudioEvent& e : events) {
        out.push_back({{"source", e.source},
                       {"clip", e.clip},
                       {"event", e.event},
                       {"volume", e.volume},
                       {"pitch", e.pitch}});
    }
    return out;
}

json guiSection(Host& host) {
    json out = json::array();
    auto* guis = host.service<GuiSystem>();
    RecordingGui* rec = guis != nullptr ? guis->recorder() : nullptr;
    if (rec == nullptr) {
        return out;
    }
    for (const GuiItem& item : rec->drawn()) {
        json j = {{"label", item.label}, {"x", item.rect.x}, {"y", item.rect.y}};
        // A plain button carries no "kind" key, so a path such as gui.0.kind finds no value for
        // one.
        if (item.kind != "button") {
            j["kind"] = item.kind;
        }
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace

void addBuiltinServiceCommands(ScriptDriver& driver) {
    Host& host = driver.host();
    // The main camera is looked up again on every call, so a camera change during the script takes
    // effect.
    driver.setScreenProjector([](Host& h, Vec3 world) -> std::optional<Vec2> {
        Camera* cam = Camera::main(h);
        if (cam == nullptr) {
            return std::nullopt;
        }
        Vec3 p = cam->worldToScreenPoint(world);
        return Vec2(p.x, p.y);
    });
    driver.addCommand("press", {"entity"}, press);
    driver.addCommand("gui", {"label"}, gui);
    // Both section callbacks keep a reference to the host, which therefore has to outlive the
    // driver's dump state.
    driver.state().addSection("audio",
                              [&host](bool consume) { return audioSection(host, consume); });
    driver.state().addSection("gui", [&host](bool) { return guiSection(host); });
}

}  // namespace gf
