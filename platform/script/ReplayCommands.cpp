// replay, saw, resize and key: what a recorded game's lines need of a run without a window.
#include "platform/script/ReplayCommands.h"

#include <cmath>
#include <memory>

#include "host/core/Host.h"
#include "platform/script/ReplayCheck.h"
#include "platform/script/ReplayHeader.h"
#include "platform/script/ReplaySaw.h"
#include "platform/script/ScriptDriver.h"

namespace gf {

namespace {

using nlohmann::json;

bool pixelCount(const json& value) {
    return value.is_number_integer() && value.get<std::int64_t>() > 0 &&
           value.get<std::int64_t>() <= 100000;
}

void replay(ScriptDriver& d, const json& c) {
    ReplayHeader header;
    std::string why;
    if (!ReplayHeader::parse(c, header, why)) {
        throw CommandError(why);
    }
    Host& host = d.host();
    if (host.clock().frameCount() != 0 || host.service<ReplayCheck>() != nullptr) {
        throw CommandError("a replay's header comes before its first frame");
    }
    // The launcher starts a replay read from a file as its header says; a header that reaches
    // the driver otherwise (a pipe, other flags) must at least match how the run started.
    Vec2 screen = host.screenSize();
    if (host.config().seed != header.seed || std::lround(screen.x) != header.width ||
        std::lround(screen.y) != header.height) {
        throw CommandError("the recording started with seed " + std::to_string(header.seed) +
                           " on a " + std::to_string(header.width) + "x" +
                           std::to_string(header.height) +
                           " screen; play it with --script FILE, "
                           "which starts the run as its header says");
    }
    std::string assets = ReplayHeader::assetsIdentity(host.config().assetsDir);
    if (assets != header.assets) {
        host.log().warning("replay: recorded with assets " + header.assets + ", played with " +
                           assets + ": the game may go another way");
    }
    host.log().info("replay: recorded by " + header.build + " (" + header.platform + ")");
    host.addService(std::make_unique<ReplayCheck>(header.prefs));
}

void saw(ScriptDriver& d, const json& c) {
    ReplaySaw line;
    std::string why;
    if (!ReplaySaw::parse(c, line, why)) {
        throw CommandError(why);
    }
    auto* check = d.host().service<ReplayCheck>();
    if (check == nullptr) {
        throw CommandError("a \"saw\" line needs the replay's header (\"do\": \"replay\") first");
    }
    std::string difference = check->check(d.host(), line);
    if (!difference.empty()) {
        throw ExpectFailure("replay: " + difference);
    }
}

void resize(ScriptDriver& d, const json& c) {
    if (!c.contains("width") || !c.contains("height") || !pixelCount(c["width"]) ||
        !pixelCount(c["height"])) {
        throw CommandError("\"width\" and \"height\" must be whole numbers from 1 to 100000");
    }
    d.host().setScreenSize(Vec2(c["width"].get<float>(), c["height"].get<float>()));
}

}  // namespace

void addReplayCommands(ScriptDriver& driver) {
    driver.addCommand(
        "replay",
        {"format", "build", "platform", "assets", "seed", "screen", "scene", "ads", "prefs"},
        replay);
    driver.addCommand("saw", {"frame", "scene", "loads", "made", "draws", "time", "end", "prefs"},
                      saw);
    driver.addCommand("resize", {"width", "height"}, resize);
    // The game has no keys of its own (the window's are quit and full screen): a recorded key
    // is read, checked and changes nothing.
    driver.addCommand("key", {"key"},
                      [](ScriptDriver&, const json& c) { (void)ScriptDriver::text(c, "key"); });
}

}  // namespace gf
