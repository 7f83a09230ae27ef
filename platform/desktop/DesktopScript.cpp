// Plays desktop scripts by pushing SDL events; entity targets are projected with the main camera
// (world entities) or taken from the centre of their rectangle (UI widgets).
#include "platform/desktop/DesktopScript.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>

#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"
#include "host/render/Camera.h"
#include "host/ui/RectTransform.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/OpenAlAudioBackend.h"

namespace gf {

namespace {

constexpr SDL_TouchID kScriptTouch = 4242;
constexpr SDL_FingerID kScriptFinger = 1;
constexpr std::int64_t kMaxWaitFrames = 1000000;
constexpr double kMaxWaitSeconds = 600.0;
constexpr double kDefaultSoundWaitSeconds = 10.0;

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A wall-time limit: a number above 0 and at most kMaxWaitSeconds.
bool validSeconds(const nlohmann::json& value) {
    return value.is_number() && value.get<double>() > 0.0 && value.get<double>() <= kMaxWaitSeconds;
}

// A number that fits a float: the library's own conversion of a larger double is undefined.
bool fitsFloat(const nlohmann::json& value) {
    return value.is_number() && std::abs(value.get<double>()) <= std::numeric_limits<float>::max();
}

// A whole number of pixels: a size the window can take.
bool pixelCount(const nlohmann::json& value) {
    return value.is_number_integer() && value.get<std::int64_t>() > 0 &&
           value.get<std::int64_t>() <= 100000;
}

nlohmann::json vec(Vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace

bool DesktopScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    return parse(in, path, error);
}

bool DesktopScript::parse(std::istream& in, const std::string& path, std::string& error) {
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        auto first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#') {
            continue;
        }
        nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_discarded() || !json.is_object() || !json.contains("do") ||
            !json["do"].is_string()) {
            error = path + ":" + std::to_string(line) + ": not a JSON object with \"do\"";
            return false;
        }
        commands_.push_back({line, std::move(json)});
    }
    loaded_ = true;
    return true;
}

bool DesktopScript::fail(const Command& command, const std::string& why) {
    error_ = "script line " + std::to_string(command.line) + ": " + why;
    return false;
}

ScriptStatus DesktopScript::beforeFrame(Host& host, DesktopWindow& window) {
    screenshot_.clear();
    if (framesLeft_ > 0) {
        --framesLeft_;
        return ScriptStatus::Running;
    }
    if (waiting_ != nullptr) {
        ScriptStatus status = keepWaiting(host);
        if (status != ScriptStatus::Finished) {
            return status;
        }
    }
    while (next_ < commands_.size()) {
        const Command& command = commands_[next_++];
        const std::string op = command.json["do"].get<std::string>();
        if (op == "frames") {
            // A count that is not a whole number in range would throw or overflow below.
            const nlohmann::json count = command.json.value("count", nlohmann::json(1));
            if (!count.is_number_integer() || count.get<std::int64_t>() < 0 ||
                count.get<std::int64_t>() > kMaxWaitFrames) {
                fail(command, "\"count\" must be a whole number of frames from 0 to " +
                                  std::to_string(kMaxWaitFrames));
                return ScriptStatus::Failed;
            }
            if (count.get<std::int64_t>() > 0) {
                framesLeft_ = count.get<int>() - 1;
                return ScriptStatus::Running;
            }
            continue;
        }
        if (op == "wait") {
            ScriptStatus status = startWait(command, host);
            if (status != ScriptStatus::Finished) {
                return status;
            }
            continue;
        }
        if (op == "screenshot") {
            if (!command.json.contains("file") || !command.json["file"].is_string()) {
                fail(command, "\"screenshot\" needs \"file\"");
                return ScriptStatus::Failed;
            }
            screenshot_ = command.json["file"].get<std::string>();
            screenshotScale_ = 1.0f;
            if (command.json.contains("scale")) {
                const nlohmann::json& scale = command.json["scale"];
                if (!scale.is_number() || !(scale.get<double>() > 0.0) ||
                    scale.get<double>() > 4.0) {
                    fail(command, "\"scale\" must be a number above 0 and at most 4");
                    return ScriptStatus::Failed;
                }
                screenshotScale_ = scale.get<float>();
            }
            return ScriptStatus::Running;
        }
        if (!execute(command, host, window)) {
            return ScriptStatus::Failed;
        }
    }
    return ScriptStatus::Finished;
}

ScriptStatus DesktopScript::startWait(const Command& command, Host& host) {
    const nlohmann::json& j = command.json;
    int kinds = static_cast<int>(j.contains("entity")) + static_cast<int>(j.contains("seconds")) +
                static_cast<int>(j.contains("sound"));
    if (kinds != 1) {
        fail(command, "\"wait\" needs one of \"entity\", \"seconds\" and \"sound\"");
        return ScriptStatus::Failed;
    }
    if (j.contains("seconds") && !validSeconds(j["seconds"])) {
        fail(command, "\"seconds\" must be a number above 0 and at most " +
                          std::to_string(static_cast<int>(kMaxWaitSeconds)));
        return ScriptStatus::Failed;
    }
    if (j.contains("sound") && (!j["sound"].is_string() ||
                                (j.contains("max_seconds") && !validSeconds(j["max_seconds"])))) {
        fail(command,
             "\"sound\" must be a clip name and \"max_seconds\" a number above 0 and at "
             "most " +
                 std::to_string(static_cast<int>(kMaxWaitSeconds)));
        return ScriptStatus::Failed;
    }
    waiting_ = &command;
    waitedFrames_ = 0;
    waitStarted_ = lastTick_ = std::chrono::steady_clock::now();
    return keepWaiting(host);
}

ScriptStatus DesktopScript::keepWaitingWall() {
    const Command& command = *waiting_;
    const nlohmann::json& j = command.json;
    double waited = secondsSince(waitStarted_);
    if (j.contains("seconds")) {
        if (waited < j["seconds"].get<double>()) {
            return ScriptStatus::Paused;
        }
        waiting_ = nullptr;
        return ScriptStatus::Finished;
    }
    if (audio_ != nullptr) {
        // Without a device the back end keeps the clips' time itself: give it the wall time.
        audio_->update(static_cast<float>(secondsSince(lastTick_)));
        lastTick_ = std::chrono::steady_clock::now();
    }
    std::string sound = j["sound"].get<std::string>();
    if (audio_ == nullptr || !audio_->playingClip(sound)) {
        waiting_ = nullptr;
        return ScriptStatus::Finished;
    }
    double max = j.value("max_seconds", kDefaultSoundWaitSeconds);
    if (waited >= max) {
        waiting_ = nullptr;
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", max);
        fail(command, "\"" + sound + "\" still playing after " + limit + " seconds");
        return ScriptStatus::Failed;
    }
    return ScriptStatus::Paused;
}

ScriptStatus DesktopScript::keepWaiting(Host& host) {
    const Command& command = *waiting_;
    const nlohmann::json& j = command.json;
    if (!j.contains("entity")) {
        return keepWaitingWall();
    }
    if (!j["entity"].is_string() || j.contains("field") != j.contains("component") ||
        (j.contains("field") &&
         (!j["field"].is_string() || !j["component"].is_string() || !j.contains("equals")))) {
        waiting_ = nullptr;
        fail(command,
             "\"wait\" needs \"entity\", and \"component\", \"field\" and \"equals\" together");
        return ScriptStatus::Failed;
    }
    if (j.contains("max") && (!j["max"].is_number_integer() || j["max"].get<std::int64_t>() < 0 ||
                              j["max"].get<std::int64_t>() > kMaxWaitFrames)) {
        waiting_ = nullptr;
        fail(command, "\"max\" must be a whole number of frames from 0 to " +
                          std::to_string(kMaxWaitFrames));
        return ScriptStatus::Failed;
    }
    int max = j.value("max", 600);
    if (conditionHolds(command, host)) {
        waiting_ = nullptr;
        return ScriptStatus::Finished;  // go on with the next command in this frame
    }
    if (waitedFrames_ >= max) {
        waiting_ = nullptr;
        fail(command, "still waiting after " + std::to_string(max) + " frames");
        return ScriptStatus::Failed;
    }
    ++waitedFrames_;
    return ScriptStatus::Running;
}

bool DesktopScript::conditionHolds(const Command& command, Host& host) {
    const nlohmann::json& j = command.json;
    Entity* entity = host.find(j["entity"].get<std::string>());
    if (entity == nullptr || !j.contains("field")) {
        return entity != nullptr;
    }
    // A component or field that is not there (yet) is a condition that does not hold yet.
    for (const auto& component : entity->components()) {
        const TypeInfo* type = component->typeInfo();
        if (type == nullptr || type->name != j["component"].get<std::string>()) {
            continue;
        }
        const FieldInfo* field = type->field(j["field"].get<std::string>());
        return field != nullptr && field->write(*component) == j["equals"];
    }
    return false;
}

bool DesktopScript::execute(const Command& command, Host& host, DesktopWindow& window) {
    const std::string op = command.json["do"].get<std::string>();
    try {
        if (op == "pointer") {
            return pointer(command, host, window);
        }
        if (op == "key") {
            return key(command);
        }
        if (op == "probe") {
            return probe(command, host);
        }
        if (op == "resize") {
            const nlohmann::json& j = command.json;
            if (!j.contains("width") || !j.contains("height") || !pixelCount(j["width"]) ||
                !pixelCount(j["height"])) {
                return fail(command,
                            "\"width\" and \"height\" must be whole numbers from 1 to 100000");
            }
            int w = j["width"].get<int>();
            int h = j["height"].get<int>();
            SDL_SetWindowSize(window.sdlWindow(), w, h);
            return true;
        }
    } catch (const nlohmann::json::exception& e) {
        return fail(command, std::string("bad field: ") + e.what());
    }
    return fail(command, "unknown command \"" + op + "\"");
}

Entity* DesktopScript::findEntity(const Command& command, Host& host) {
    const nlohmann::json& j = command.json;
    if (!j.contains("entity") || !j["entity"].is_string()) {
        fail(command, "needs \"x\" and \"y\" or \"entity\"");
        return nullptr;
    }
    // "name#k" is the k-th active entity of that name, as in the headless driver.
    std::string name = j["entity"].get<std::string>();
    int occurrence = 0;
    if (auto hash = name.rfind('#'); hash != std::string::npos) {
        try {
            occurrence = std::stoi(name.substr(hash + 1));
        } catch (const std::exception&) {
            fail(command, "bad entity name \"" + name + "\"");
            return nullptr;
        }
        name = name.substr(0, hash);
    }
    Entity* entity = host.find(name, occurrence);
    if (entity == nullptr) {
        fail(command, "no active entity \"" + j["entity"].get<std::string>() + "\"");
    }
    return entity;
}

bool DesktopScript::screenPosition(const Command& command, Host& host, Entity& entity,
                                   Vec2& pixels) {
    if (auto* rect = entity.getComponent<RectTransform>()) {
        Rect r = rect->screenRect(host);
        pixels = Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        return true;
    }
    Camera* camera = Camera::main(host);
    if (camera == nullptr) {
        return fail(command, "no main camera to project \"" + entity.name() + "\"");
    }
    Vec3 screen = camera->worldToScreenPoint(entity.position());
    pixels = Vec2{screen.x, screen.y};
    return true;
}

bool DesktopScript::resolve(const Command& command, Host& host, Vec2& pixels) {
    const nlohmann::json& j = command.json;
    if (j.contains("x") && j.contains("y")) {
        if (!fitsFloat(j["x"]) || !fitsFloat(j["y"])) {
            return fail(command, "\"x\" and \"y\" must be numbers of pixels");
        }
        pixels = Vec2{j["x"].get<float>(), j["y"].get<float>()};
        return true;
    }
    Entity* entity = findEntity(command, host);
    return entity != nullptr && screenPosition(command, host, *entity, pixels);
}

bool DesktopScript::pointer(const Command& command, Host& host, DesktopWindow& window) {
    std::string phase = command.json.value("phase", "");
    if (phase != "down" && phase != "move" && phase != "up") {
        return fail(command, "\"phase\" must be \"down\", \"move\" or \"up\"");
    }
    Vec2 pixels;
    if (!resolve(command, host, pixels)) {
        return false;
    }
    bool touch = command.json.value("device", "mouse") == "touch";
    Vec2 drawable = window.drawableSize();
    Vec2 units = pixels * window.windowSize() / drawable;  // mouse events carry window units
    Vec2 lastUnits = lastPointer_ * window.windowSize() / drawable;
    SDL_Event e{};
    if (touch) {
        e.type = phase == "down" ? SDL_FINGERDOWN : phase == "up" ? SDL_FINGERUP : SDL_FINGERMOTION;
        e.tfinger.touchId = kScriptTouch;
        e.tfinger.fingerId = kScriptFinger;
        e.tfinger.x = pixels.x / drawable.x;
        e.tfinger.y = pixels.y / drawable.y;
        e.tfinger.dx = (pixels.x - lastPointer_.x) / drawable.x;
        e.tfinger.dy = (pixels.y - lastPointer_.y) / drawable.y;
        e.tfinger.pressure = phase == "up" ? 0.0f : 1.0f;
    } else if (phase == "move") {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window.sdlWindow());
        e.motion.x = static_cast<Sint32>(units.x);
        e.motion.y = static_cast<Sint32>(units.y);
        e.motion.xrel = static_cast<Sint32>(units.x - lastUnits.x);
        e.motion.yrel = static_cast<Sint32>(units.y - lastUnits.y);
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.type = phase == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window.sdlWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = phase == "down" ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(units.x);
        e.button.y = static_cast<Sint32>(units.y);
    }
    lastPointer_ = pixels;
    if (SDL_PushEvent(&e) < 0) {
        return fail(command, std::string("cannot queue the event: ") + SDL_GetError());
    }
    std::printf("{\"pointer\": \"%s\", \"x\": %.1f, \"y\": %.1f}\n", phase.c_str(), pixels.x,
                pixels.y);
    std::fflush(stdout);
    return true;
}

bool DesktopScript::key(const Command& command) {
    std::string name = command.json.value("key", "");
    SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) {
        return fail(command, "unknown key \"" + name + "\"");
    }
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        SDL_PushEvent(&e);
    }
    return true;
}

bool DesktopScript::probe(const Command& command, Host& host) {
    if (command.json.contains("sound")) {
        return probeSound(command);
    }
    Entity* entity = findEntity(command, host);
    Vec2 pixels;
    if (entity == nullptr || !screenPosition(command, host, *entity, pixels)) {
        return false;
    }
    nlohmann::json out{{"probe", command.json["entity"]},
                       {"id", entity->id()},
                       {"screen", {pixels.x, pixels.y}},
                       {"position", vec(entity->position())}};
    std::printf("%s\n", out.dump().c_str());
    std::fflush(stdout);
    return true;
}

bool DesktopScript::probeSound(const Command& command) {
    if (!command.json["sound"].is_string()) {
        return fail(command, "\"sound\" must be a clip name");
    }
    std::string name = command.json["sound"].get<std::string>();
    float offset = 0.0f;
    bool playing = audio_ != nullptr && audio_->clipOffset(name, offset);
    nlohmann::json out{{"probe", name},
                       {"playing", playing},
                       {"offset", playing ? offset : 0.0f},
                       {"device", audio_ != nullptr ? audio_->deviceSeconds() : -1.0}};
    std::printf("%s\n", out.dump().c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace gf
