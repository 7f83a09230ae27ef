// JSON reading and describing for messages: file errors, parse positions, short value texts.
#include "host/core/JsonText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace gf {

namespace {

constexpr std::size_t kMaxTextShown = 48;

// The cut counts bytes and may split a UTF-8 character. Wrapping the shortened text in a JSON
// string again lets dumpJson add the quotes and escapes and replace a split character instead of
// throwing.
std::string describeScalar(const nlohmann::json& v) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() > kMaxTextShown) {
            s = s.substr(0, kMaxTextShown) + "...";
        }
        return dumpJson(nlohmann::json(s));
    }
    return dumpJson(v);
}

}  // namespace

std::string dumpJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Walks the whole value before dumping it, because the dump recurses and the walk doesn't. The
// value itself is depth 1, so 16 arrays inside one another are still dumped and a 17th makes the
// result a description.
std::string dumpJsonBrief(const nlohmann::json& value) {
    constexpr std::size_t kMaxDepth = 16;
    constexpr std::size_t kMaxLength = 200;
    // Depth first with an explicit stack: no recursion on the value itself.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> stack{{&value, 1}};
    while (!stack.empty()) {
        auto [v, depth] = stack.back();
        stack.pop_back();
        // Tested before the depth, so plain values inside the 16th level don't count as a 17th.
        if (!v->is_structured()) {
            continue;
        }
        if (depth > kMaxDepth) {
            return describeJson(value) + " nested more than " + std::to_string(kMaxDepth) +
                   " levels deep";
        }
        for (const auto& e : *v) {
            stack.emplace_back(&e, depth + 1);
        }
    }
    std::string text = dumpJson(value);
    if (text.size() > kMaxLength) {
        text = text.substr(0, kMaxLength) + "...";
    }
    return text;
}

std::string describeJson(const nlohmann::json& value) {
    if (value.is_discarded()) {
        return "nothing";
    }
    if (value.is_object()) {
        return value.empty() ? "an empty object" : "an object";
    }
    if (value.is_array()) {
        // An array is written out only with at most four elements, none structured and no string
        // over 16 bytes: [1,2,3] is shown whole, five numbers give "an array of 5 values". Only
        // direct elements are looked at, so nesting costs nothing.
        bool flat = value.size() <= 4;
        for (const auto& e : value) {
            flat = flat && !e.is_structured() &&
                   !(e.is_string() && e.get_ref<const std::string&>().size() > 16);
        }
        if (flat) {
            return dumpJson(value);
        }
        return "an array of " + std::to_string(value.size()) +
               (value.size() == 1 ? " value" : " values");
    }
    return describeScalar(value);
}

std::string jsonPathText(const std::string& path) {
    return path.empty() ? "top level" : path;
}

std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& file,
                                            std::string& error) {
    try {
        // No callback, exceptions on, comments skipped.
        return nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 1: syntax error ..."
        std::string what = e.what();
        // Used when the message names no line.
        std::string location = "byte " + std::to_string(e.byte);
        std::string detail = what;
        auto at = what.find(" at line ");
        if (at != std::string::npos) {
            auto colon = what.find(": ", at);
            if (colon != std::string::npos) {
                location = what.substr(at + 4, colon - at - 4);
                detail = what.substr(colon + 2);
            }
        } else if (auto colon = what.find(": "); colon != std::string::npos) {
            detail = what.substr(colon + 2);
        }
        error = file + ": " + location + ": expected valid JSON, got " + detail;
    } catch (const std::exception& e) {
        // Errors other than syntax, such as a number too large for a double, carry no position
        // here, so the message names the file alone.
        error = file + ": expected valid JSON, got " + e.what();
    }
    return std::nullopt;
}

std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // A missing path passes this test on purpose: the open below then fails and gives the system's
    // reason. The error_code overloads keep both checks from throwing.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error = path + ": cannot read (not a regular file)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    // In blocks: a stream copied into a string stream goes a character at a time, which is
    // slow in the page's build, where every file of a scene is read at the start.
    std::string text;
    char block[16384];
    // A short last block makes read() fail yet still leaves bytes, which gcount() reports. For
    // 20000 bytes the first pass takes 16384, the second 3616, and the third gets none and ends
    // the loop.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error from a normal
    // finish.
    if (in.bad()) {
        error = path + ": cannot read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    return parseJsonText(text, path, error);
}

}  // namespace gf
