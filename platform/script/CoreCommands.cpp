// The driver's core commands: frames, seconds, pointer, axis, call, pref, dump, expect.
#include "platform/script/CoreCommands.h"

#include <cmath>
#include <limits>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/JsonText.h"
#include "host/core/TypeRegistry.h"
#include "host/input/Input.h"
#include "host/prefs/PreferenceStore.h"
#include "platform/script/ScriptDriver.h"

namespace gf {

namespace {

using nlohmann::json;

// Floats pass through single precision on their way into the dump: 0.1 comes out as
// 0.10000000149. Numbers are equal when that close.
bool nearlyEqual(double a, double b) {
    // The tolerance grows with the larger number but never drops below 0.0001: 1000 and 1000.05
    // are equal (0.1 allowed), while 1 and 1.05 are not.
    return std::abs(a - b) <= 1e-4 * std::max({1.0, std::abs(a), std::abs(b)});
}

// Numbers compare loosely at any depth, since lists and objects recurse into this function; other
// kinds compare exactly. So 3 matches 3.0, but 1 does not match true.
bool sameValue(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        return nearlyEqual(a.get<double>(), b.get<double>());
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameValue(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of one in the other proves that the key sets are the
        // same.
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto& [key, value] : a.items()) {
            auto it = b.find(key);
            if (it == b.end() || !sameValue(value, *it)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

void frames(ScriptDriver& d, const json& c) {
    float dt = ScriptDriver::frameTime(c, d.defaultDt());
    // The clamp keeps the cast to long from wrapping where long is narrower than 64 bits. A
    // negative count becomes -1, which runFrames then refuses.
    d.runFrames(static_cast<long>(std::clamp<std::int64_t>(ScriptDriver::integer(c, "count"), -1,
                                                           std::numeric_limits<long>::max())),
                dt);
}

// Runs on the driver's own frame time: the frames it steps count, whether or not the level's
// clock moves (the pause panel stops it), so that a script that pauses and then waits by time
// still ends.
void seconds(ScriptDriver& d, const json& c) {
    float dt = ScriptDriver::frameTime(c, d.defaultDt());
    double value = ScriptDriver::number(c, "value");
    if (value < 0.0) {
        throw CommandError("\"value\" must be 0 s or more, got " + describeJson(c["value"]));
    }
    // Checked before the first step, because the loop below calls stepFrame directly and so
    // bypasses the limit in runFrames.
    if (value / dt > 10'000'000.0) {
        throw CommandError("that many seconds at that frame time is more than 10000000 frames");
    }
    // Frames until at least that much frame time has been stepped.
    double stepped = 0.0;
    // A last partial frame is stepped whole: 0.6 s at 0.25 s a frame takes three frames, 0.75 s in
    // all. The small allowance keeps rounding in the sum from adding a frame. The sum grows even
    // when stepFrame runs nothing, so the loop ends with frames turned off too.
    while (stepped < value - 1e-9 && !d.finished()) {
        d.stepFrame(dt);
        stepped += dt;
    }
}

void pointer(ScriptDriver& d, const json& c) {
    std::string phase = ScriptDriver::text(c, "phase");
    PointerPhase p;
    if (phase == "down") {
        p = PointerPhase::Down;
    } else if (phase == "move") {
        p = PointerPhase::Move;
    } else if (phase == "up") {
        p = PointerPhase::Up;
    } else {
        throw CommandError("\"phase\" must be down, move or up, got " + describeJson(c["phase"]));
    }
    bool byEntity = c.contains("entity");
    bool byXY = c.contains("x") || c.contains("y");
    // Equal flags mean that both ways of aiming were given or neither was. A lone "x" passes here
    // and is refused below, when "y" is read.
    if (byEntity == byXY) {
        throw CommandError("give either \"x\" and \"y\" or \"entity\"");
    }
    Vec2 at(0.0f);
    if (byEntity) {
        std::string name = ScriptDriver::text(c, "entity");
        Entity& e = d.entityNamed(name);
        auto screen = d.seam().aim(d, e);
        if (!screen) {
            throw CommandError("no main camera to project \"" + name + "\" onto the screen");
        }
        at = *screen;
    } else {
        at = Vec2(ScriptDriver::floatNumber(c, "x"), ScriptDriver::floatNumber(c, "y"));
    }
    // The whole command goes along so that a seam can read the extra fields it declared through
    // pointerFields.
    d.seam().pointer(p, at, c);
}

void axis(ScriptDriver& d, const json& c) {
    std::string name = ScriptDriver::text(c, "name");
    d.seam().axis(name, ScriptDriver::floatNumber(c, "value"));
}

OpArgs readArgs(const json& c) {
    OpArgs args;
    // Leaving out "args" is the same as giving an empty list.
    if (!c.contains("args")) {
        return args;
    }
    const json& a = c["args"];
    if (!a.is_array()) {
        throw CommandError("\"args\" must be a list of numbers and texts, got " + describeJson(a));
    }
    for (const auto& v : a) {
        // Whole numbers and fractions alike become doubles; true, null and nested lists are
        // refused below.
        if (v.is_number()) {
            args.emplace_back(v.get<double>());
        } else if (v.is_string()) {
            args.emplace_back(v.get<std::string>());
        } else {
            throw CommandError("\"args\" must hold numbers and texts only, got " + describeJson(v));
        }
    }
    return args;
}

void call(ScriptDriver& d, const json& c) {
    std::string name = ScriptDriver::text(c, "entity");
    std::string type = ScriptDriver::text(c, "component");
    std::string op = ScriptDriver::text(c, "op");
    OpArgs args = readArgs(c);
    Entity& e = d.entityNamed(name);
    const TypeRegistry& types = d.host().types();
    Component* target = nullptr;
    std::string carried;
    // The walk does not stop at a match, because the error message needs the names of all the
    // declared components. If several share the wanted type, the first one is the target.
    for (const auto& comp : e.components()) {
        const TypeInfo* info = types.typeOf(*comp);
        if (info == nullptr) {
            continue;
        }
        carried += (carried.empty() ? "" : ", ") + info->name;
        if (target == nullptr && info->name == type) {
            target = comp.get();
        }
    }
    if (target == nullptr) {
        throw CommandError("\"" + name + "\" has no " + type + " (it has " +
                           (carried.empty() ? "no declared components" : carried) + ")");
    }
    // Not null here: the target was chosen only after its type information was found.
    const TypeInfo* info = types.typeOf(*target);
    const OpInfo* opInfo = info->op(op);
    if (opInfo == nullptr) {
        std::string ops;
        for (const auto& o : info->ops) {
            ops += (ops.empty() ? "" : ", ") + o.name;
        }
        throw CommandError(type + " has no bindable operation \"" + op + "\" (it has " +
                           (ops.empty() ? "none" : ops) + ")");
    }
    std::string why;
    // The arguments are checked before the operation runs, so a mismatch stops the script without
    // having called it.
    if (!opInfo->accepts(args, why)) {
        throw CommandError(type + "." + op + opInfo->signature + ": " + why);
    }
    opInfo->call(*target, args);
}

void pref(ScriptDriver& d, const json& c) {
    std::string key = ScriptDriver::text(c, "key");
    std::int64_t value = ScriptDriver::integer(c, "value");
    // The value is read as 64 bits and narrowed only by this check, so 2147483648 is refused
    // rather than wrapped to a negative number.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw CommandError("\"value\" must fit in 32 bits, got " + std::to_string(value));
    }
    PreferenceStore& prefs = d.host().prefs();
    // A failed save ends the script as a command error, even though the value is set for the rest
    // of this run.
    if (!prefs.setInt(key, value)) {
        throw CommandError("could not save \"" + key + "\" (" + prefs.saveError() +
                           "); the value holds for this run only");
    }
}

void dump(ScriptDriver& d, const json& c) {
    // No "what" asks for the dump without a section list; an empty list is a different request and
    // is passed on as such.
    if (!c.contains("what")) {
        d.writeDump(d.state().dump());
        return;
    }
    std::vector<std::string> what;
    {
        const json& w = c["what"];
        if (!w.is_array()) {
            throw CommandError("\"what\" must be a list of section names, got " + describeJson(w));
        }
        for (const auto& s : w) {
            // The kind is tested first because reading a non-text as a string would throw. Every
            // name is checked before anything is written, so one bad name means no output at all.
            if (!s.is_string() || !d.state().hasSection(s.get<std::string>())) {
                std::string known;
                for (const auto& n : d.state().sectionNames()) {
                    known += (known.empty() ? "" : ", ") + n;
                }
                throw CommandError("unknown dump section " + describeJson(s) + " (known: " + known +
                                   ")");
            }
            what.push_back(s.get<std::string>());
        }
    }
    d.writeDump(d.state().dump(what));
}

void expect(ScriptDriver& d, const json& c) {
    std::string path = ScriptDriver::text(c, "path");
    bool byEquals = c.contains("equals");
    bool byRange = c.contains("min") || c.contains("max");
    // As in pointer, equal flags mean both forms or neither. "min" and "max" may come singly or
    // together.
    if (byEquals == byRange) {
        throw CommandError("give either \"equals\" or \"min\" / \"max\"");
    }
    std::optional<double> lo;
    std::optional<double> hi;
    if (c.contains("min")) {
        lo = ScriptDriver::number(c, "min");
    }
    if (c.contains("max")) {
        hi = ScriptDriver::number(c, "max");
    }
    StateDump::Lookup found;
    try {
        found = d.state().lookup(path);
    } catch (const std::invalid_argument& e) {
        // A malformed path is a mistake in the script, so it is reported as a bad command and not
        // as a failed expectation.
        throw CommandError(e.what());
    }
    std::string expected;
    if (byEquals) {
        expected = dumpJsonBrief(c["equals"]);
    } else if (lo && hi) {
        expected = "a number from " + dumpJsonBrief(c["min"]) + " to " + dumpJsonBrief(c["max"]);
    } else if (lo) {
        expected = "a number of at least " + dumpJsonBrief(c["min"]);
    } else {
        expected = "a number of at most " + dumpJsonBrief(c["max"]);
    }
    // Always throws. The checks below rely on that: the value is dereferenced, and read as a
    // number, right after a call to this that would otherwise have returned.
    auto fail = [&](const std::string& got) {
        throw ExpectFailure("expect " + path + ": expected " + expected + ", got " + got);
    };
    if (!found.value) {
        fail("nothing (" + found.absent + ")");
    }
    const json& actual = *found.value;
    // A value marked as unsaved fails even when it equals the expected one.
    if (!found.unsaved.empty()) {
        fail(dumpJsonBrief(actual) + " (" + found.unsaved + ")");
    }
    if (byEquals) {
        if (!sameValue(actual, c["equals"])) {
            fail(dumpJsonBrief(actual));
        }
        return;
    }
    // A range can be met only by a number; a text such as "5" fails here before it is read as a
    // double.
    if (!actual.is_number()) {
        fail(dumpJsonBrief(actual));
    }
    double v = actual.get<double>();
    constexpr double eps = 1e-6;
    // Both ends are inclusive, with a small fixed slack: a minimum of 3 accepts 2.9999995 but not
    // 2.99. With a minimum above the maximum by more than the slack, any ordinary number fails.
    if ((lo && v < *lo - eps) || (hi && v > *hi + eps)) {
        fail(dumpJsonBrief(actual));
    }
}

}  // namespace

// The field lists matter as much as the handlers: runLine refuses any field that is not listed
// here, so a handler that starts to read a new field needs it added to its list.
void addCoreCommands(ScriptDriver& driver) {
    driver.addCommand("frames", {"count", "dt"}, frames);
    driver.addCommand("seconds", {"value", "dt"}, seconds);
    // The seam's own fields join the list at registration, so the driver must already have its
    // seam when this runs.
    std::vector<std::string> pointerFields = {"phase", "x", "y", "entity"};
    for (const std::string& field : driver.seam().pointerFields()) {
        pointerFields.push_back(field);
    }
    driver.addCommand("pointer", std::move(pointerFields), pointer);
    driver.addCommand("axis", {"name", "value"}, axis);
    driver.addCommand("call", {"entity", "component", "op", "args"}, call);
    driver.addCommand("pref", {"key", "value"}, pref);
    driver.addCommand("dump", {"what"}, dump);
    driver.addCommand("expect", {"path", "equals", "min", "max"}, expect);
}

}  // namespace gf
