// Writing and reading a recorded game's first line, and the assets' fingerprint it carries.
#include "platform/script/ReplayHeader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace gf {

namespace {

using nlohmann::json;

// These are the 64-bit FNV-1a constants. assetsIdentity() starts from the offset once and carries
// one running value through names and contents, so another pair would give the same folder a
// different fingerprint.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
constexpr std::size_t kLongestHeader = 1024 * 1024;  // the preferences are at most that

// Continues the hash in `h` rather than starting anew, so the way the bytes are split between
// calls does not change the result, and assetsIdentity() can feed a file in blocks. FNV-1a needs
// the xor before the multiply.
void fnv(std::uint64_t& h, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed, and
        // the hash would differ between platforms.
        h ^= static_cast<unsigned char>(data[i]);
        h *= kFnvPrime;
    }
}

// The JSON type is tested first, so 3.0 and "3" both fail and get() runs only on an integer. Both
// ends of the range are allowed.
bool whole(const json& v, std::int64_t least, std::int64_t most) {
    return v.is_number_integer() && v.get<std::int64_t>() >= least && v.get<std::int64_t>() <= most;
}

}  // namespace

std::string ReplayHeader::line() const {
    // Made an object at once, because an untouched json value dumps as null: a run without
    // preferences must write {} for parse() to accept it.
    json prefsJson = json::object();
    for (const auto& [key, value] : prefs) {
        prefsJson[key] = value;
    }
    json j;
    j["do"] = "replay";
    j["format"] = format;
    j["build"] = build;
    j["platform"] = platform;
    j["assets"] = assets;
    j["seed"] = seed;
    j["screen"] = json::array({width, height});
    j["scene"] = scene;
    j["ads"] = ads;
    j["prefs"] = prefsJson;
    return j.dump();
}

// Stops at the first bad field with its reason in `why`. Fields are stored as they pass, so after
// a false `out` may be partly filled. Each key's presence is tested before c[key], since reading a
// missing key of a const json is undefined.
bool ReplayHeader::parse(const json& c, ReplayHeader& out, std::string& why) {
    auto missing = [&](const char* key, const char* kind) {
        why = std::string("\"") + key + "\" must be " + kind;
        return false;
    };
    if (!c.contains("format") || !whole(c["format"], 1, std::numeric_limits<int>::max())) {
        return missing("format", "a whole number from 1");
    }
    out.format = c["format"].get<int>();
    // The format is judged before the other fields, so a newer replay is refused for its number
    // and not for a field it changed. With kFormat at 1, a 2 stops here.
    if (out.format > kFormat) {
        why = "the replay is of format " + std::to_string(out.format) + "; this game reads up to " +
              std::to_string(kFormat);
        return false;
    }
    for (const char* key : {"build", "platform", "assets", "ads"}) {
        if (!c.contains(key) || !c[key].is_string()) {
            return missing(key, "a text");
        }
    }
    out.build = c["build"].get<std::string>();
    out.platform = c["platform"].get<std::string>();
    out.assets = c["assets"].get<std::string>();
    out.ads = c["ads"].get<std::string>();
    if (out.ads != "fill" && out.ads != "none" && out.ads != "manual") {
        return missing("ads", "fill, none or manual");
    }
    if (!c.contains("seed") || !whole(c["seed"], 0, std::numeric_limits<std::uint32_t>::max())) {
        return missing("seed", "a whole number from 0 to 4294967295");
    }
    out.seed = c["seed"].get<std::uint32_t>();
    const json* screen = c.contains("screen") ? &c["screen"] : nullptr;
    if (screen == nullptr || !screen->is_array() || screen->size() != 2 ||
        !whole((*screen)[0], 1, 99999) || !whole((*screen)[1], 1, 99999)) {
        return missing("screen", "[width, height] in whole pixels from 1 to 99999");
    }
    out.width = (*screen)[0].get<int>();
    out.height = (*screen)[1].get<int>();
    if (!c.contains("scene") || !whole(c["scene"], 0, std::numeric_limits<int>::max())) {
        return missing("scene", "a scene index");
    }
    out.scene = c["scene"].get<int>();
    if (!c.contains("prefs") || !c["prefs"].is_object()) {
        return missing("prefs", "an object of whole numbers");
    }
    // Emptied so that a reused `out` keeps no preference from an earlier header.
    out.prefs.clear();
    for (const auto& [key, value] : c["prefs"].items()) {
        if (!whole(value, std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max())) {
            why = "\"prefs\": \"" + key + "\" must be a whole number that fits in 32 bits";
            return false;
        }
        out.prefs[key] = value.get<int>();
    }
    return true;
}

ReplayHeader::Peek ReplayHeader::peekFile(const std::string& path, ReplayHeader& out,
                                          std::string& why) {
    std::ifstream in(path);
    std::string line;
    // The first line that is neither blank nor a comment decides, so the comment the recorder
    // writes above its header is passed over. A file that cannot be opened skips the loop and is
    // NotReplay.
    while (in && std::getline(in, line)) {
        if (line.size() > kLongestHeader) {
            return Peek::NotReplay;  // no header is that long; the driver reports the line
        }
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        // The false turns exceptions off: text that is not JSON comes back as a discarded value,
        // which fails is_object() below.
        json c = json::parse(line, nullptr, false);
        if (!c.is_object() || !c.contains("do") || c["do"] != "replay") {
            return Peek::NotReplay;
        }
        return parse(c, out, why) ? Peek::Replay : Peek::Damaged;
    }
    return Peek::NotReplay;
}

std::string ReplayHeader::assetsIdentity(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Each file with its name below the folder. The iterator's paths are the folder's own with
    // the name after it, so the name is read off lexically; only a linked file has its target's
    // (resolving every path, a lookup for each folder on the way, slowed the page's start).
    std::vector<std::pair<fs::path, std::string>> files;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            std::error_code linkError;
            const fs::path& path = it->path();
            fs::path name = it->is_symlink(linkError) ? fs::relative(path, dir, linkError)
                                                      : path.lexically_relative(dir);
            files.emplace_back(path, name.generic_string());
        }
    }
    if (files.empty()) {
        return "none";
    }
    // A directory is listed in no specified order and the hash depends on order, so the files are
    // sorted to give equal folders equal fingerprints.
    std::sort(files.begin(), files.end());
    std::uint64_t h = kFnvOffset;
    std::vector<char> buffer(64 * 1024);
    for (const auto& [file, name] : files) {
        fnv(h, name.data(), name.size() + 1);  // with its terminator: "a" + "bc" is not "ab" + "c"
        std::ifstream in(file, std::ios::binary);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read comes up short, so only gcount() bytes count; the rest of the buffer
            // is left from before. A file of 100000 bytes gives 65536, then 34464.
            fnv(h, buffer.data(), static_cast<std::size_t>(in.gcount()));
        }
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace gf
