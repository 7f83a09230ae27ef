// gearfuse: reads the command line and starts the game. The only file that includes CLI11.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <regex>

#include "app/AppOptions.h"
#include "app/Launcher.h"
#include "platform/script/ScriptDriver.h"
#ifdef GEARFUSE_HAS_DESKTOP
#include "app/DesktopLaunch.h"
#endif
#ifdef GEARFUSE_HAS_WEB
#include "app/WebLaunch.h"
#endif

namespace {

// "720x1280": two positive whole numbers.
std::string screenCheck(const std::string& text) {
    // Each side runs from 1 to 99999 without leading zeros, so "0x720" and "0720x1280" are
    // refused. Five digits also stay exact in the floats parseScreen makes. The whole text must
    // match, not just a part of it.
    static const std::regex pattern(R"(([1-9][0-9]{0,4})x([1-9][0-9]{0,4}))");
    return std::regex_match(text, pattern) ? "" : "expected WxH in pixels, like 720x1280";
}

// Every flag value is checked as the type it is used in, with a short message: no empty value
// standing for a default, no hex or octal, nothing past the type's range.
std::string nonEmpty(const std::string& text) {
    // CLI11 takes an empty string from a validator as acceptance and anything else as the error
    // message.
    return text.empty() ? "expected a value, got an empty one" : "";
}

// Plain decimal digits that fit `most`.
bool wholeNumber(const std::string& text, unsigned long long most, unsigned long long& value) {
    // The largest 19-digit number, 9999999999999999999, is below the 64-bit limit of
    // 18446744073709551615, so std::stoull cannot throw here. Leading zeros count towards the 19.
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoull(text);
    return value <= most;
}

// Attach it with transform, not check: it rewrites the text, and CLI11 keeps a validator's changes
// only for a transform.
CLI::Validator wholeNumberCheck(unsigned long long least, unsigned long long most) {
    return CLI::Validator(
        [least, most](std::string& text) -> std::string {
            unsigned long long v = 0;
            // The digits are tested first, so `v` is compared with `least` only after it was read.
            // With a range from 1, "0" passes wholeNumber and is refused by the second test.
            if (!wholeNumber(text, most, v) || v < least) {
                return "expected a whole number from " + std::to_string(least) + " to " +
                       std::to_string(most) + " in decimal, got \"" + text + "\"";
            }
            text = std::to_string(v);  // "010" is ten: the library would read it as octal
            return "";
        },
        "N");
}

// A decimal number (digits, a point, an exponent): no hex floats, no inf or nan.
std::string frameTimeCheck(const std::string& text) {
    // Takes "1", "1.", ".5" and "+2e-3"; refuses ".", "-1", "0x1p-4" and "inf". std::strtod alone
    // would accept the last two, so the pattern has to come first.
    static const std::regex pattern(R"([+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    std::string why =
        "expected a frame time above 0 s and at most 3600 s, as a float, got \"" + text + "\"";
    if (!std::regex_match(text, pattern)) {
        return why;
    }
    double v = std::strtod(text.c_str(), nullptr);
    // The range is the driver's own rule, asked here so that a bad value stops at the command
    // line. Its wording is dropped for the message above.
    return gf::ScriptDriver::frameTimeProblem(v).empty() ? "" : why;
}

// Relies on text that screenCheck accepts: exactly one x with digits on both sides. "720x1280"
// splits at position 3 into 720 and 1280.
gf::Vec2 parseScreen(const std::string& text) {
    auto x = text.find('x');
    return gf::Vec2(std::stof(text.substr(0, x)), std::stof(text.substr(x + 1)));
}

}  // namespace

int main(int argc, char** argv) {
    gf::AppOptions options;
    // Screen and frame time stay text until parsing is over, so the checks see what was typed.
    // CLI11 does not check defaults, so these two must be valid as written.
    std::string screen = "720x1280";
    std::string dt = "0.016666666666666666";

    CLI::App app{"Gearfuse: merge fighters on the board, then send them into battle."};
    // The window's own flags exclude --headless; builds without the window do not use it.
    [[maybe_unused]] CLI::Option* headless = app.add_flag(
        "--headless", options.headless, "run without a window, driven by a script (see --script)");
    // For options where empty text means "not given" further on. Without it, --prefs "" would
    // quietly select the per-user file in hostConfig.
    const CLI::Validator given(nonEmpty, "TEXT");
    app.add_option("--script", options.script,
                   "JSON Lines script for the headless driver (default: standard input); with "
                   "the window, a desktop script (docs/DESKTOP.md)")
        ->check(given);
    app.add_option("--dump", options.dump, "file for the driver's dumps (default: standard output)")
        ->check(given);
    app.add_option("--scene", options.scene, "scene index to start in")
        ->transform(wholeNumberCheck(0, std::numeric_limits<int>::max()))
        ->capture_default_str();
    app.add_option("--prefs", options.prefs,
                   "preference file, or :memory: to keep preferences in memory "
                   "(default: the per-user file)")
        ->check(given);
    // The upper limit is 4294967295, the largest 32-bit value. A larger seed is refused, not
    // wrapped round.
    app.add_option("--seed", options.seed, "seed of the random source")
        ->transform(wholeNumberCheck(0, std::numeric_limits<std::uint32_t>::max()))
        ->capture_default_str();
    app.add_option("--dt", dt, "frame time in seconds of the driver's frames and seconds")
        ->check(CLI::Validator(frameTimeCheck, "SECONDS"));
    app.add_option("--screen", screen, "screen size WxH that cameras and UI layout use")
        ->check(CLI::Validator(screenCheck, "WxH"))
        ->capture_default_str();
    app.add_option("--assets", options.assets,
                   "folder holding scenes/ and templates/ (default: the game's own assets)")
        ->check(given);
    app.add_option("--ads", options.ads, "simulated ad network: fill, none or manual")
        ->check(CLI::IsMember({"fill", "none", "manual"}))
        ->capture_default_str();

#ifdef GEARFUSE_HAS_DESKTOP
    // Together with --headless this is a parse error, so the program ends with status 2 before any
    // game is set up.
    app.add_option("--screenshot", options.screenshot,
                   "with the window: write a PNG of the last frame (see --frames) and exit")
        ->check(given)
        ->excludes(headless);
    app.add_option("--frames", options.frames,
                   "with the window: frames to run before exiting (default: until closed)")
        ->transform(wholeNumberCheck(1, std::numeric_limits<int>::max()))
        ->excludes(headless);
    app.add_flag("--profile", options.profile,
                 "with the window: print the median frame costs (engine step, rendering) at exit")
        ->excludes(headless);
    app.add_option("--record", options.record,
                   "with the window: write the replay of the run to FILE when it ends "
                   "(docs/REPORTING.md)")
        ->check(given)
        ->excludes(headless);
    app.add_flag("--fullscreen", options.fullscreen, "with the window: start in full screen (F11)")
        ->excludes(headless);
    app.add_flag("--gles", options.gles,
                 "with the window: render on OpenGL ES 3.0 (the phone's and the browser's GL) "
                 "instead of OpenGL 3.3 core")
        ->excludes(headless);
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help by throwing as well, with the success code. app.exit then prints
        // the help and returns 0.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e);  // --help
        }
        std::cerr << "gearfuse: " << e.what() << "\nRun gearfuse --help for the flags."
                  << std::endl;
        // Replaces CLI11's own error codes with the usage status the launcher uses, so scripts
        // need to know only one.
        return 2;
    }
    // Both texts are converted only here, after every check has passed, so neither conversion
    // needs error handling.
    options.dt = static_cast<float>(std::strtod(dt.c_str(), nullptr));
    options.screen = parseScreen(screen);
#ifdef GEARFUSE_HAS_WEB
    // Returns while the start is still pending. runWeb keeps its own copy of the options, so these
    // locals may go out of scope.
    return gf::runWeb(options);
#elif defined(GEARFUSE_HAS_DESKTOP)
    if (!options.headless) {
        return gf::runDesktop(options);
    }
#endif
    // Reached with --headless, or without it in a build that has neither the window nor the page.
    return gf::runHeadless(options);
}
