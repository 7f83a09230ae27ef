// AssetCache: data files that scene fields name by path (materials, sound clips), loaded once
// per run and shared. Paths are relative to the assets folder and may not leave it. Without
// the service installed, each field loads its own copy.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/core/FieldCodec.h"
#include "host/core/Service.h"

namespace gf {

class AudioClip;
class Host;
class Material;

class AssetCache : public Service {
  public:
    explicit AssetCache(Host& host) : host_(host) {}

    // Both fail through ctx (file, JSON path, what went wrong) when the file cannot be used.
    std::shared_ptr<Material> material(const std::string& path, LoadContext& ctx);
    std::shared_ptr<const AudioClip> audioClip(const std::string& path, LoadContext& ctx);

    // Through the host's cache if it has one.
    static std::shared_ptr<Material> materialFor(LoadContext& ctx, const std::string& path);
    static std::shared_ptr<const AudioClip> audioClipFor(LoadContext& ctx, const std::string& path);

    // "a/./b.json" -> "a/b.json"; fails through ctx for absolute paths or "..".
    static std::string normalPath(const std::string& path, LoadContext& ctx);
    // The file's full path below the host's assets folder.
    static std::string fullPath(Host& host, const std::string& normal);

    static std::shared_ptr<Material> loadMaterial(LoadContext& ctx, const std::string& normal);
    static std::shared_ptr<const AudioClip> loadAudioClip(LoadContext& ctx,
                                                          const std::string& normal);

  private:
    Host& host_;
    std::map<std::string, std::shared_ptr<Material>> materials_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace gf
