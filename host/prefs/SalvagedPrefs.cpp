// The tolerant reader of the preference file: a SAX pass over the text that keeps each top-level
// entry as it completes, so that an error late in the file costs only what follows it.
#include "host/prefs/SalvagedPrefs.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "host/core/JsonText.h"

namespace gf {

namespace {

using nlohmann::json;

constexpr int kMostRetries = 100;  // non-finite numbers replaced in one file

// A key as a warning shows it: quoted and escaped, and cut short when long.
std::string shownKey(const std::string& key) {
    std::string text = json(key).dump(-1, ' ', false, json::error_handler_t::replace);
    return text.size() > 60 ? text.substr(0, 56) + "...\"" : text;
}

std::optional<int> asInt(const json& value) {
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(u);
    }
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

// Collects the top-level entries of an object. Nested values count as one (bad) entry each.
struct EntryCollector : nlohmann::json_sax<json> {
    std::map<std::string, json> entries;
    std::string lastKey;
    int depth = 0;
    bool notAnObject = false;
    bool awaitingValue = false;  // a top-level key was read, its value not yet
    std::size_t errorAt = 0;
    std::string errorText;
    int errorId = 0;

    bool value(json v) {
        if (depth == 0) {
            notAnObject = true;
            return false;
        }
        if (depth == 1) {
            entries[lastKey] = std::move(v);
            awaitingValue = false;
        }
        return true;
    }
    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(v); }
    bool binary(binary_t&) override { return value(json::binary({})); }
    bool start(json marker) {
        if (depth == 0 && !marker.is_object()) {
            notAnObject = true;
            return false;
        }
        if (depth == 1) {
            entries[lastKey] = std::move(marker);
            awaitingValue = false;
        }
        ++depth;
        return true;
    }
    bool start_object(std::size_t) override { return start(json::object()); }
    bool start_array(std::size_t) override { return start(json::array()); }
    bool end_object() override {
        --depth;
        return true;
    }
    bool end_array() override {
        --depth;
        return true;
    }
    bool key(string_t& k) override {
        if (depth == 1) {
            lastKey = k;
            awaitingValue = true;
        }
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        errorAt = position;
        errorId = ex.id;
        errorText = ex.what();
        return false;
    }
};

bool tokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '+' || c == '-';
}

// The bounds of the word around the place where the parser stopped.
std::pair<std::size_t, std::size_t> tokenAround(const std::string& text, std::size_t position) {
    std::size_t last = std::min(position, text.size());
    std::size_t start = last;
    while (start > 0 && tokenChar(text[start - 1])) {
        --start;
    }
    std::size_t end = start;
    while (end < text.size() && tokenChar(text[end])) {
        ++end;
    }
    return {start, end};
}

bool nonFiniteWord(std::string word) {
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        word.erase(0, 1);
    }
    for (char& c : word) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word == "nan" || word == "inf" || word == "infinity";
}

// "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ..." ->
// "line 1, column 9: syntax error ...".
std::string shortError(const std::string& what) {
    auto at = what.find(" at line ");
    if (at != std::string::npos) {
        return what.substr(at + 4);
    }
    auto close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

}  // namespace

SalvagedPrefs SalvagedPrefs::read(const std::string& text) {
    SalvagedPrefs out;
    std::string work = text;
    std::map<std::string, std::string> nonFinite;  // key -> the number as written
    EntryCollector collector;
    for (int attempt = 0;; ++attempt) {
        collector = EntryCollector{};
        bool whole =
            json::sax_parse(work, &collector, nlohmann::detail::input_format_t::json, true, true);
        if (whole || collector.notAnObject || !collector.awaitingValue || collector.depth != 1 ||
            attempt == kMostRetries) {
            break;
        }
        auto [start, end] = tokenAround(work, collector.errorAt);
        std::string word = work.substr(start, end - start);
        if (word.empty() || (collector.errorId != 406 && !nonFiniteWord(word))) {
            break;
        }
        // The entry is bad, the rest of the file may well be good.
        nonFinite[collector.lastKey] = word;
        work.replace(start, end - start, "null");
    }
    if (collector.notAnObject ||
        (collector.entries.empty() && collector.depth == 0 && !collector.errorText.empty())) {
        out.fatal = collector.errorText.empty() ? "expected an object of integers"
                                                : "expected an object of integers (" +
                                                      shortError(collector.errorText) + ")";
        return out;
    }
    if (!collector.errorText.empty()) {
        out.syntaxError = shortError(collector.errorText);
    }
    for (const auto& [key, value] : collector.entries) {
        if (auto v = asInt(value)) {
            out.values[key] = *v;
            continue;
        }
        auto odd = nonFinite.find(key);
        std::string got = odd != nonFinite.end() && value.is_null()
                              ? "the number " + odd->second + ", which is not finite"
                              : describeJson(value);
        out.dropped.push_back(shownKey(key) + " (expected a 32-bit integer, got " + got + ")");
    }
    return out;
}

}  // namespace gf
