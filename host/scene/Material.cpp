// Materials as data: reading descriptions and material fields (shared through the asset cache).
#include "host/scene/Material.h"

#include "host/core/Host.h"
#include "host/core/MapCodec.h"
#include "host/core/RecordReader.h"
#include "host/scene/AssetCache.h"

namespace gf {

// An unknown property is not an error: the caller's fallback is returned.
Color Material::color(const std::string& property, Color fallback) const {
    auto it = colors.find(property);
    return it == colors.end() ? fallback : it->second;
}

// Each call builds a separate material; sharing happens only in the asset cache.
std::shared_ptr<Material> Material::fromJson(const nlohmann::json& j, LoadContext& ctx) {
    RecordReader r(j, ctx, "a material", {"name", "colors", "shading"});
    auto m = std::make_shared<Material>();
    r.get("name", m->name);
    r.get("colors", m->colors);
    r.get("shading", m->shading);
    // Checked whether or not the file gave the key, so the material's default has to be one of
    // these two as well.
    if (m->shading != "lit" && m->shading != "unlit") {
        r.fail("shading", "shading \"lit\" or \"unlit\"");
    }
    return m;
}

// Writes just the keys that fromJson accepts, so the result can be read back; source is left out.
nlohmann::json Material::toJson() const {
    return {{"name", name},
            {"colors", FieldCodec<std::map<std::string, Color>>::write(colors)},
            {"shading", shading}};
}

void FieldCodec<MaterialRef>::read(const nlohmann::json& j, MaterialRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
    } else if (j.is_string()) {
        v = AssetCache::materialFor(ctx, j.get<std::string>());
    } else if (j.is_object()) {
        v = Material::fromJson(j, ctx);
    } else {
        ctx.fail(kind(), j);
    }
}

nlohmann::json FieldCodec<MaterialRef>::write(const MaterialRef& v) {
    if (!v) {
        return nullptr;
    }
    // A material with a source is written as its path, so colours changed after loading do not
    // appear in the output.
    return v->source.empty() ? v->toJson() : nlohmann::json(v->source);
}

}  // namespace gf
