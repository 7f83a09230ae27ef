// Data files named by scene fields: path checks, loading, and the per-run cache.
#include "host/scene/AssetCache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "host/core/Host.h"
#include "host/core/JsonText.h"
#include "host/scene/AudioClip.h"
#include "host/scene/Material.h"

namespace gf {

// Turns asset paths from scene data into loaded materials and sounds, reading each file once per
// cache. A path is first normalized, and that form serves as cache key, as file location under the
// assets folder and as the asset's recorded source. The static entry points use the host's cache
// service if there is one and otherwise load directly.
std::string AssetCache::normalPath(const std::string& path, LoadContext& ctx) {
    // A leading slash would make fullPath drop the assets folder, and a zero character would cut
    // the name short in system calls.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) {
        ctx.fail("a path relative to the assets folder", nlohmann::json(path));
    }
    // Split in place: every material and sound field of a scene comes through here.
    std::string out;
    out.reserve(path.size());
    std::string_view rest(path);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        // Without a further slash the position is npos, so the part is all that remains.
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Skipping these makes "a//./b" and "a/b" the same key, so both spellings share one asset.
        if (part.empty() || part == ".") {
            continue;
        }
        // Any ".." is refused, even in "a/../b", which would not leave the folder.
        if (part == "..") {
            ctx.fail("a path that stays inside the assets folder (no \"..\")",
                     nlohmann::json(path));
        }
        if (!out.empty()) {
            out += '/';
        }
        out += part;
    }
    // Reached by paths such as "." or "./", which have no part left.
    if (out.empty()) {
        ctx.fail("a path naming a file", nlohmann::json(path));
    }
    return out;
}

std::string AssetCache::fullPath(Host& host, const std::string& normal) {
    return (std::filesystem::path(host.config().assetsDir) / normal).string();
}

std::shared_ptr<Material> AssetCache::loadMaterial(LoadContext& ctx, const std::string& normal) {
    std::string error;
    std::string file = fullPath(ctx.host, normal);
    auto json = readJsonFile(file, error);
    if (!json) {
        // The code below reads json without another check, so it relies on failMessage not
        // returning.
        ctx.failMessage("cannot use material \"" + normal + "\": " + error);
    }
    // Carries the material's own file, not the caller's context, into the reading of its fields.
    LoadContext inner{ctx.host, file, "", nullptr};
    auto m = Material::fromJson(*json, inner);
    m->source = normal;
    return m;
}

std::shared_ptr<const AudioClip> AssetCache::loadAudioClip(LoadContext& ctx,
                                                           const std::string& normal) {
    std::string file = fullPath(ctx.host, normal);
    // The clip is named after its file: "sounds/hit.wav" gives "hit".
    std::string stem = std::filesystem::path(normal).stem().string();
    std::string error;
    std::shared_ptr<AudioClip> clip;
    // The ending is matched by exact case, so ".WAV" is not accepted.
    if (normal.ends_with(".wav")) {
        // Binary mode keeps platforms with text translation from altering the bytes.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            ctx.failMessage("cannot use sound \"" + normal + "\": cannot read " + file);
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        clip = AudioClip::fromWav(stem, bytes, error);
        if (!clip) {
            ctx.failMessage("cannot use sound \"" + normal + "\": " + error);
        }
    } else if (normal.ends_with(".json")) {
        auto json = readJsonFile(file, error);
        if (!json) {
            ctx.failMessage("cannot use sound \"" + normal + "\": " + error);
        }
        LoadContext inner{ctx.host, file, "", nullptr};
        clip = AudioClip::fromRecipe(*json, inner, stem);
    } else {
        ctx.fail("a sound path ending in .json (recipe) or .wav", nlohmann::json(normal));
    }
    // Each branch above has either set clip or failed, so this too relies on the fail calls not
    // returning.
    clip->setSource(normal);
    return clip;
}

std::shared_ptr<Material> AssetCache::material(const std::string& path, LoadContext& ctx) {
    std::string normal = normalPath(path, ctx);
    auto it = materials_.find(normal);
    if (it != materials_.end()) {
        // Everyone naming this path gets the same Material object, so a change made through one
        // holder is seen by all; Renderer::material copies it for that reason.
        return it->second;
    }
    auto m = loadMaterial(ctx, normal);
    // Stored only after loading has succeeded, so a failed path leaves no entry and is read afresh
    // next time.
    materials_[normal] = m;
    return m;
}

std::shared_ptr<const AudioClip> AssetCache::audioClip(const std::string& path, LoadContext& ctx) {
    std::string normal = normalPath(path, ctx);
    auto it = clips_.find(normal);
    if (it != clips_.end()) {
        return it->second;
    }
    auto c = loadAudioClip(ctx, normal);
    clips_[normal] = c;
    return c;
}

std::shared_ptr<Material> AssetCache::materialFor(LoadContext& ctx, const std::string& path) {
    if (auto* cache = ctx.host.service<AssetCache>()) {
        return cache->material(path, ctx);
    }
    // Without the cache service, each call reads the file again and gives a separate Material.
    return loadMaterial(ctx, normalPath(path, ctx));
}

std::shared_ptr<const AudioClip> AssetCache::audioClipFor(LoadContext& ctx,
                                                          const std::string& path) {
    if (auto* cache = ctx.host.service<AssetCache>()) {
        return cache->audioClip(path, ctx);
    }
    // The path check is made on this way too, since loadAudioClip expects a normalized path.
    return loadAudioClip(ctx, normalPath(path, ctx));
}

}  // namespace gf
