// Plays desktop scripts on the script driver: pointer and key commands become SDL events, frames
// are the window's own; entity targets are projected with the main camera (world entities) or
// taken from the centre of their rectangle (UI widgets).
#include "platform/desktop/DesktopScript.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>

#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"
#include "host/ui/RectTransform.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/OpenAlAudioBackend.h"
#include "platform/script/ScriptDriver.h"
#include "platform/script/ServiceCommands.h"

namespace gf {

namespace {

using nlohmann::json;

// The down, move and up events of a scripted touch must share one finger id: DesktopInput follows
// only the finger that went down first.
constexpr SDL_TouchID kScriptTouch = 4242;
constexpr SDL_FingerID kScriptFinger = 1;
constexpr std::int64_t kMaxWaitFrames = 1000000;
constexpr double kMaxWaitSeconds = 600.0;
constexpr double kDefaultSoundWaitSeconds = 10.0;
constexpr std::int64_t kDefaultWaitFrames = 600;

// The steady clock never jumps when the system time is changed, so a wait can't be cut short or
// stretched by it.
double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A wall-time limit: a number above 0 and at most kMaxWaitSeconds.
bool validSeconds(const json& value) {
    // The type test comes first because get<double>() throws on a JSON string or object.
    return value.is_number() && value.get<double>() > 0.0 && value.get<double>() <= kMaxWaitSeconds;
}

// A whole number of pixels: a size the window can take.
bool pixelCount(const json& value) {
    // Read as 64 bits before the range test, so a huge number is refused here and the later
    // get<int>() can't overflow. 800.0 is refused as well, being a float in JSON.
    return value.is_number_integer() && value.get<std::int64_t>() > 0 &&
           value.get<std::int64_t>() <= 100000;
}

json vec(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

const char* phaseName(PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Down:
            return "down";
        case PointerPhase::Move:
            return "move";
        case PointerPhase::Up:
            return "up";
    }
    // Reached only by a value outside the three phases.
    return "move";
}

}  // namespace

DesktopScript::DesktopScript(Host& host, DesktopWindow& window, float dt)
    : host_(host), window_(window) {
    // Made here, not in the initialiser list: the driver asks this seam for its pointer fields.
    driver_ = std::make_unique<ScriptDriver>(host, *this, std::cout, std::cerr, dt);
    addBuiltinServiceCommands(*driver_);
    addCommands();
}

// Defined here because the header only forward-declares ScriptDriver, and unique_ptr needs the
// full type to delete it.
DesktopScript::~DesktopScript() = default;

// The braces name the fields each handler reads. The handlers capture this, so the object must
// stay at its address while the driver lives; copying is deleted for the class.
void DesktopScript::addCommands() {
    ScriptDriver& d = *driver_;
    d.addCommand("key", {"key"}, [this](ScriptDriver&, const json& c) { key(c); });
    d.addCommand("resize", {"width", "height"},
                 [this](ScriptDriver&, const json& c) { resize(c); });
    d.addCommand("probe", {"entity", "sound"}, [this](ScriptDriver&, const json& c) { probe(c); });
    d.addCommand("screenshot", {"file", "scale"},
                 [this](ScriptDriver&, const json& c) { screenshot(c); });
    d.addCommand(
        "wait",
        {"entity", "component", "field", "equals", "max", "seconds", "sound", "max_seconds"},
        [this](ScriptDriver&, const json& c) { wait(c); });
}

int DesktopScript::run(std::istream& script, const std::string& name, FrameRunner frame,
                       Idler idle) {
    // Both callbacks must be in place before the driver starts, since its commands reach them
    // through runFrame() and waitInWallTime(). Calling an empty std::function throws.
    frame_ = std::move(frame);
    idle_ = std::move(idle);
    return driver_->run(script, name);
}

bool DesktopScript::runFrame(float dt) {
    return frame_(dt);
}

void DesktopScript::axis(const std::string& name, float /*value*/) {
    // The window hands the engine its axes from the mouse and the wheel every frame: a value set
    // here would be gone before the frame saw it.
    throw CommandError("the window takes \"" + name +
                       "\" from the mouse; move the pointer instead");
}

// A rectangle at x 100 with a width of 40 is aimed at x 120. An entity without one goes to the
// base class, whose empty result probe() reports as a missing main camera.
std::optional<Vec2> DesktopScript::aim(ScriptDriver& driver, Entity& entity) {
    if (auto* rect = entity.getComponent<RectTransform>()) {
        Rect r = rect->screenRect(host_);
        return Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    return ScriptSeam::aim(driver, entity);
}

// Takes drawable pixels and builds the event a real device would send, in that device's own units;
// DesktopInput turns them back into pixels. The event is only queued here, so the engine sees it
// once the window's events are next handled.
void DesktopScript::pointer(PointerPhase phase, Vec2 pixels, const json& command) {
    bool touch = false;
    if (command.contains("device")) {
        // Checked before anything is queued, so a bad device name leaves lastPointer_ and the
        // event queue untouched.
        std::string device = ScriptDriver::text(command, "device");
        if (device != "mouse" && device != "touch") {
            throw CommandError("\"device\" must be mouse or touch, got \"" + device + "\"");
        }
        touch = device == "touch";
    }
    Vec2 drawable = window_.drawableSize();
    // With an 800 unit window on a 1600 pixel drawable, pixel 300 becomes unit 150, which
    // DesktopInput doubles again. Both sizes are at least 1, so the division holds even for a
    // minimised window.
    Vec2 units = pixels * window_.windowSize() / drawable;  // mouse events carry window units
    Vec2 lastUnits = lastPointer_ * window_.windowSize() / drawable;
    // Zeroed so that unset fields are harmless: "which" stays 0, and DesktopInput would drop a
    // mouse event marked SDL_TOUCH_MOUSEID.
    SDL_Event e{};
    if (touch) {
        e.type = phase == PointerPhase::Down ? SDL_FINGERDOWN
                 : phase == PointerPhase::Up ? SDL_FINGERUP
                                             : SDL_FINGERMOTION;
        e.tfinger.touchId = kScriptTouch;
        e.tfinger.fingerId = kScriptFinger;
        // Touch events carry fractions of the window. Going from pixel 400 to 800 on a drawable
        // 1600 wide gives x 0.5 and dx 0.25.
        e.tfinger.x = pixels.x / drawable.x;
        e.tfinger.y = pixels.y / drawable.y;
        e.tfinger.dx = (pixels.x - lastPointer_.x) / drawable.x;
        e.tfinger.dy = (pixels.y - lastPointer_.y) / drawable.y;
        e.tfinger.pressure = phase == PointerPhase::Up ? 0.0f : 1.0f;
    } else if (phase == PointerPhase::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_.sdlWindow());
        // Mouse events hold whole units, so fractions are cut off: at a scale of 2, pixel 301
        // becomes unit 150 and reaches the engine as pixel 300.
        e.motion.x = static_cast<Sint32>(units.x);
        e.motion.y = static_cast<Sint32>(units.y);
        e.motion.xrel = static_cast<Sint32>(units.x - lastUnits.x);
        e.motion.yrel = static_cast<Sint32>(units.y - lastUnits.y);
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        bool down = phase == PointerPhase::Down;
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_.sdlWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(units.x);
        e.button.y = static_cast<Sint32>(units.y);
    }
    // Shared by both devices: the next move measures its delta from here, whichever device made
    // this one.
    lastPointer_ = pixels;
    // SDL returns a negative value on an error and 0 when an event filter dropped the event; only
    // the error stops the command.
    if (SDL_PushEvent(&e) < 0) {
        throw CommandError(std::string("cannot queue the event: ") + SDL_GetError());
    }
    char line[96];
    std::snprintf(line, sizeof line, "{\"pointer\": \"%s\", \"x\": %.1f, \"y\": %.1f}",
                  phaseName(phase), pixels.x, pixels.y);
    driver_->writeLine(line);
}

// Queues one whole tap, down then up, so a script can't hold a key with this command. Names are
// SDL's own, such as "Escape" or "Left Shift".
void DesktopScript::key(const json& command) {
    std::string name = ScriptDriver::text(command, "key");
    SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) {
        throw CommandError("unknown key \"" + name + "\"");
    }
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        // The scancode follows from the key under the current keyboard layout, so code that reads
        // either one sees the same key.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        SDL_PushEvent(&e);
    }
}

void DesktopScript::resize(const json& command) {
    // Presence is tested first, because operator[] on a const JSON object must not be given a
    // missing key.
    if (!command.contains("width") || !command.contains("height") ||
        !pixelCount(command["width"]) || !pixelCount(command["height"])) {
        throw CommandError("\"width\" and \"height\" must be whole numbers from 1 to 100000");
    }
    // SDL takes window units here. On a display with twice the density, a width of 800 gives a
    // drawable 1600 pixels wide.
    SDL_SetWindowSize(window_.sdlWindow(), command["width"].get<int>(),
                      command["height"].get<int>());
}

void DesktopScript::probe(const json& command) {
    // "sound" wins when both fields are given; "entity" is then not read.
    if (command.contains("sound")) {
        probeSound(command);
        return;
    }
    std::string name = ScriptDriver::text(command, "entity");
    Entity& entity = driver_->entityNamed(name);
    // Goes through aim(), so a widget reports the centre of its rectangle and a world entity its
    // projected point.
    std::optional<Vec2> pixels = aim(*driver_, entity);
    if (!pixels) {
        throw CommandError("no main camera to project \"" + name + "\" onto the screen");
    }
    json out{{"probe", name},
             {"id", entity.id()},
             {"screen", {pixels->x, pixels->y}},
             {"position", vec(entity.position())}};
    driver_->writeLine(out.dump());
}

void DesktopScript::probeSound(const json& command) {
    if (!command["sound"].is_string()) {
        throw CommandError("\"sound\" must be a clip name");
    }
    std::string name = command["sound"].get<std::string>();
    float offset = 0.0f;
    // Without an audio back end the clip counts as not playing, and the offset is written as 0.
    bool playing = audio_ != nullptr && audio_->clipOffset(name, offset);
    // A "device" of -1 says that no audio back end is set.
    json out{{"probe", name},
             {"playing", playing},
             {"offset", playing ? offset : 0.0f},
             {"device", audio_ != nullptr ? audio_->deviceSeconds() : -1.0}};
    driver_->writeLine(out.dump());
}

void DesktopScript::screenshot(const json& command) {
    if (!command.contains("file") || !command["file"].is_string()) {
        throw CommandError("\"screenshot\" needs \"file\"");
    }
    float scale = 1.0f;
    if (command.contains("scale")) {
        const json& s = command["scale"];
        if (!s.is_number() || !(s.get<double>() > 0.0) || s.get<double>() > 4.0) {
            throw CommandError("\"scale\" must be a number above 0 and at most 4");
        }
        scale = s.get<float>();
    }
    // One frame, and its picture.
    screenshot_ = command["file"].get<std::string>();
    // The request has to be complete before the frame runs, since the frame loop reads it through
    // screenshotRequest() and screenshotScale(). It is cleared after that one frame, so later
    // frames take no picture. The command therefore also moves the game on by one step.
    screenshotScale_ = scale;
    driver_->stepFrame(driver_->defaultDt());
    screenshot_.clear();
}

void DesktopScript::wait(const json& command) {
    // Each field present counts as 1, so only a sum of exactly 1 passes: "entity" with "sound"
    // makes 2 and is refused, as is a wait with none of them.
    int kinds = static_cast<int>(command.contains("entity")) +
                static_cast<int>(command.contains("seconds")) +
                static_cast<int>(command.contains("sound"));
    if (kinds != 1) {
        throw CommandError("\"wait\" needs one of \"entity\", \"seconds\" and \"sound\"");
    }
    if (command.contains("entity")) {
        waitForEntity(command);
    } else {
        waitInWallTime(command);
    }
}

void DesktopScript::waitForEntity(const json& j) {
    // Comparing the two contains() results refuses a "field" without a "component" and the other
    // way round. Later code reads these values as strings without testing them again.
    if (!j["entity"].is_string() || j.contains("field") != j.contains("component") ||
        (j.contains("field") &&
         (!j["field"].is_string() || !j["component"].is_string() || !j.contains("equals")))) {
        throw CommandError(
            "\"wait\" needs \"entity\", and \"component\", \"field\" and \"equals\" together");
    }
    // A "max" of 0 is allowed: the condition is tested once, and the command fails without running
    // a frame.
    if (j.contains("max") && (!j["max"].is_number_integer() || j["max"].get<std::int64_t>() < 0 ||
                              j["max"].get<std::int64_t>() > kMaxWaitFrames)) {
        throw CommandError("\"max\" must be a whole number of frames from 0 to " +
                           std::to_string(kMaxWaitFrames));
    }
    std::int64_t max = j.contains("max") ? j["max"].get<std::int64_t>() : kDefaultWaitFrames;
    // Checked before each frame: once it holds, the next command runs in the same frame.
    for (std::int64_t waited = 0; !conditionHolds(j); ++waited) {
        // With a "max" of 2, the tests at 0 and 1 each run a frame, and a third failed test
        // throws. The condition thus gets one last look after the final frame.
        if (waited >= max) {
            throw CommandError("still waiting after " + std::to_string(max) + " frames");
        }
        driver_->stepFrame(driver_->defaultDt());
        // The run can end during the frame, for instance when the player quits; the wait then
        // stops without an error.
        if (driver_->finished()) {
            return;
        }
    }
}

bool DesktopScript::conditionHolds(const json& j) {
    // Looked up again on every call, so the entity may appear, vanish or be replaced while the
    // script waits.
    Entity* entity = driver_->state().findEntity(j["entity"].get<std::string>());
    if (entity == nullptr || !j.contains("field")) {
        return entity != nullptr;
    }
    // A component or field that is not there (yet) is a condition that does not hold yet.
    for (const auto& component : entity->components()) {
        const TypeInfo* type = component->typeInfo();
        // Components without type information can't be matched by name and are passed over. The
        // first one with the right name decides the result.
        if (type == nullptr || type->name != j["component"].get<std::string>()) {
            continue;
        }
        const FieldInfo* field = type->field(j["field"].get<std::string>());
        // The field is written out as JSON and compared exactly, with no tolerance. An integer 3
        // equals 3.0, but a computed fraction may never match a rounded decimal.
        return field != nullptr && field->write(*component) == j["equals"];
    }
    return false;
}

// Loops without stepping the engine: each pass tests the end condition, then calls idle_() to keep
// the window responsive.
void DesktopScript::waitInWallTime(const json& j) {
    // The cast to int makes the message say 600 rather than 600.000000.
    std::string limits = std::to_string(static_cast<int>(kMaxWaitSeconds));
    if (j.contains("seconds") && !validSeconds(j["seconds"])) {
        throw CommandError("\"seconds\" must be a number above 0 and at most " + limits);
    }
    if (j.contains("sound") && (!j["sound"].is_string() ||
                                (j.contains("max_seconds") && !validSeconds(j["max_seconds"])))) {
        throw CommandError(
            "\"sound\" must be a clip name and \"max_seconds\" a number above 0 and at most " +
            limits);
    }
    auto started = std::chrono::steady_clock::now();
    auto lastTick = started;  // advances a silent device's clock
    for (;;) {
        double waited = secondsSince(started);
        if (j.contains("seconds")) {
            // Tested once per pass, so the wait is never shorter than asked but can run over by
            // the length of one idle_() call.
            if (waited >= j["seconds"].get<double>()) {
                return;
            }
        } else {
            if (audio_ != nullptr) {
                // Without a device the back end keeps the clips' time itself: give it the wall
                // time.
                audio_->update(static_cast<float>(secondsSince(lastTick)));
                // Moved on after each update so that the next one gets only the time since then.
                // Passing the time since the start instead would count it repeatedly: updates at
                // 1, 2 and 3 seconds would add up to 6.
                lastTick = std::chrono::steady_clock::now();
            }
            std::string sound = j["sound"].get<std::string>();
            // Tested before the time limit, so a clip that has ended by then counts as done and
            // not as late. A clip that never started also ends the wait at once.
            if (audio_ == nullptr || !audio_->playingClip(sound)) {
                return;
            }
            double max = j.contains("max_seconds") ? j["max_seconds"].get<double>()
                                                   : kDefaultSoundWaitSeconds;
            if (waited >= max) {
                char limit[32];
                // %g keeps the number short: 10 and 2.5, not 10.000000.
                std::snprintf(limit, sizeof limit, "%g", max);
                throw CommandError("\"" + sound + "\" still playing after " + limit + " seconds");
            }
        }
        // The window's events stay queued for the next frame; a quit request ends the run.
        if (!idle_()) {
            // Tells the driver to stop, then returns normally, so a quit is not reported as a
            // failed command.
            driver_->finish();
            return;
        }
    }
}

}  // namespace gf
