// Small helpers for the engine's JSON inputs: reading a file with a clear parse message, and
// short, depth-safe descriptions of values for error messages.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gf {

// "3", "\"abc\"", "an object", "an array of 12 values": never longer than a line, never recursive.
std::string describeJson(const nlohmann::json& value);
// A JSON path as messages show it; the empty path is the top level.
std::string jsonPathText(const std::string& path);
// Parses `text`; on failure returns nothing and sets `error` to "FILE: line L, column C: expected
// valid JSON, got ...". Comments (// and /* */) are allowed.
std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& file,
                                            std::string& error);
// Reads and parses a whole file; `error` says why not (unreadable, or the parse message).
std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string& error);
// Dumps without ever throwing on text that is not valid UTF-8.
std::string dumpJson(const nlohmann::json& value);
// The dump of a value for a message: cut short when long, described when deeply nested (dumping
// recurses, and a value from outside may nest a million levels).
std::string dumpJsonBrief(const nlohmann::json& value);

}  // namespace gf
