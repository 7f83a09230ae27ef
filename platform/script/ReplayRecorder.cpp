// Records a run as a driver script, a line at a time, as the back end feeds the game.
#include "platform/script/ReplayRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/prefs/PreferenceStore.h"
#include "platform/script/ReplayHeader.h"
#include "platform/script/ReplaySaw.h"

namespace gf {

namespace {

constexpr std::size_t kFirstReserve = 256u * 1024u;

const char* phaseName(PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Down:
            return "down";
        case PointerPhase::Up:
            return "up";
        case PointerPhase::Move:
            break;
    }
    return "move";
}

}  // namespace

ReplayRecorder::ReplayRecorder(Host& host, Identity identity, std::size_t mostBytes)
    : host_(host), identity_(std::move(identity)), mostBytes_(mostBytes) {}

// The host's teardown took the tap back (onHostTeardown); a recorder that goes first does too.
ReplayRecorder::~ReplayRecorder() {
    if (tapping_) {
        if (Input* input = host_.service<Input>()) {
            input->setTap(nullptr);
        }
    }
}

std::string ReplayRecorder::number(double value) {
    // Nine significant digits bring a float back as the same float; whole values read as such.
    char text[32];
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.9g", value);
    }
    return text;
}

void ReplayRecorder::start(int scene) {
    if (started_) {
        return;
    }
    started_ = true;
    text_.reserve(std::min(kFirstReserve, mostBytes_ + 4096));
    screen_ = host_.screenSize();
    prefs_ = host_.prefs().all();
    ReplayHeader header;
    header.build = identity_.build;
    header.platform = identity_.platform;
    header.assets = ReplayHeader::assetsIdentity(host_.config().assetsDir);
    header.seed = host_.config().seed;
    header.width = static_cast<int>(std::lround(screen_.x));
    header.height = static_cast<int>(std::lround(screen_.y));
    header.scene = scene;
    header.ads = identity_.ads;
    header.prefs = prefs_;
    append(
        "# A recorded game: gearfuse --headless --script THIS_FILE plays it back "
        "(docs/REPORTING.md)");
    append(header.line());
    scene_ = host_.activeSceneIndex();
    sceneLoads_ = host_.sceneLoads();
    made_ = host_.entitiesMade();
    draws_ = host_.random().draws();
    host_.input().setTap(this);
    tapping_ = true;
}

void ReplayRecorder::append(const std::string& line) {
    if (full_) {
        return;
    }
    view_.size = 0;  // a crash handler that comes in now writes nothing rather than torn text
    text_ += line;
    text_ += '\n';
    view_.data = text_.data();
    view_.size = text_.size();
    if (text_.size() >= mostBytes_) {
        // The end of what is kept: the state there, so that the replay still checks its end.
        text_ += sawLine(true);
        text_ += "\n# the recording stopped here: it had reached its size limit\n";
        view_.data = text_.data();
        view_.size = text_.size();
        full_ = true;
    }
}

std::string ReplayRecorder::framesLine() const {
    return "{\"do\": \"frames\", \"count\": " + std::to_string(pendingFrames_) +
           ", \"dt\": " + number(pendingDt_) + "}";
}

void ReplayRecorder::flushFrames() {
    if (pendingFrames_ == 0) {
        return;
    }
    std::string line = framesLine();
    pendingFrames_ = 0;
    append(line);
}

void ReplayRecorder::pointerQueued(PointerPhase phase, Vec2 screen) {
    if (full_) {
        return;
    }
    flushFrames();
    append(std::string("{\"do\": \"pointer\", \"phase\": \"") + phaseName(phase) +
           "\", \"x\": " + number(screen.x) + ", \"y\": " + number(screen.y) + "}");
}

void ReplayRecorder::axisSet(const std::string& name, float value) {
    // An axis holds for one frame and reads 0 when nobody set it: a 0 needs no line.
    if (full_ || value == 0.0f) {
        return;
    }
    flushFrames();
    append("{\"do\": \"axis\", \"name\": " + nlohmann::json(name).dump() +
           ", \"value\": " + number(value) + "}");
}

void ReplayRecorder::key(const std::string& name) {
    if (!started_ || full_) {
        return;
    }
    flushFrames();
    append("{\"do\": \"key\", \"key\": " + nlohmann::json(name).dump() + "}");
}

void ReplayRecorder::adAction(const std::string& action, const std::string& unit) {
    if (!started_ || full_) {
        return;
    }
    flushFrames();
    append("{\"do\": \"ad\", \"action\": " + nlohmann::json(action).dump() +
           (unit.empty() ? std::string() : ", \"unit\": " + nlohmann::json(unit).dump()) + "}");
}

void ReplayRecorder::onBeginFrame(Host& host) {
    if (!started_ || full_) {
        return;
    }
    // The back end sets the screen size before each step: a change is a resize of the window.
    Vec2 size = host.screenSize();
    if (size != screen_) {
        screen_ = size;
        flushFrames();
        append("{\"do\": \"resize\", \"width\": " + std::to_string(std::lround(size.x)) +
               ", \"height\": " + std::to_string(std::lround(size.y)) + "}");
    }
}

void ReplayRecorder::onEndFrame(Host& host) {
    if (!started_ || full_) {
        return;
    }
    frame_ = host.clock().frameCount();
    time_ = host.time();
    float dt = host.clock().stepTime();
    if (pendingFrames_ > 0 && dt != pendingDt_) {
        flushFrames();
    }
    pendingDt_ = dt;
    ++pendingFrames_;
    // A few numbers that move whenever the game's state does (a scene, an entity made, a random
    // draw, a preference written): only a frame that moved one of them writes a line.
    const std::map<std::string, int>& prefs = host.prefs().all();
    bool moved = host.activeSceneIndex() != scene_ || host.sceneLoads() != sceneLoads_ ||
                 host.entitiesMade() != made_ || host.random().draws() != draws_ || prefs != prefs_;
    if (!moved) {
        return;
    }
    flushFrames();
    std::string line = sawLine(false);
    scene_ = host.activeSceneIndex();
    sceneLoads_ = host.sceneLoads();
    made_ = host.entitiesMade();
    draws_ = host.random().draws();
    prefs_ = prefs;
    append(line);
}

std::string ReplayRecorder::sawLine(bool whole) const {
    ReplaySaw saw;
    saw.whole = whole;
    if (whole) {
        // The state at the end of the last frame run, as the recorder kept it: a save asked for
        // in the middle of a frame (a button's tap) ends the replay with the frame before.
        saw.frame = frame_;
        saw.scene = scene_;
        saw.sceneLoads = sceneLoads_;
        saw.made = made_;
        saw.draws = draws_;
        saw.time = time_;
        for (const auto& [key, value] : prefs_) {
            saw.prefs[key] = value;
        }
        return saw.line();
    }
    saw.frame = host_.clock().frameCount();
    saw.scene = host_.activeSceneIndex();
    saw.sceneLoads = host_.sceneLoads();
    saw.made = host_.entitiesMade();
    saw.draws = host_.random().draws();
    const std::map<std::string, int>& now = host_.prefs().all();
    for (const auto& [key, value] : now) {
        auto was = prefs_.find(key);
        if (was == prefs_.end() || was->second != value) {
            saw.prefs[key] = value;
        }
    }
    for (const auto& [key, value] : prefs_) {
        if (now.count(key) == 0) {
            saw.prefs[key] = std::nullopt;
        }
    }
    return saw.line();
}

std::string ReplayRecorder::script() const {
    if (full_) {
        return text_;  // it ends with the state at its last frame already
    }
    std::string out = text_;
    if (pendingFrames_ > 0) {
        out += framesLine() + "\n";
    }
    if (started_) {
        out += sawLine(true) + "\n";
    }
    return out;
}

void ReplayRecorder::onHostTeardown(Host& host) {
    if (tapping_) {
        if (Input* input = host.service<Input>()) {
            input->setTap(nullptr);
        }
        tapping_ = false;
    }
}

}  // namespace gf
