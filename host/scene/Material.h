// Material: a name, colour properties by name ("_Color" is the main colour, "_DyeColor" a team
// dye) and a shading hint; no textures. Materials are data: a file "materials/x.json" shared by
// every renderer that names it (loaded once per run), or an inline object in a scene field:
//     {"name": "Tile", "colors": {"_Color": [0.8, 0.8, 0.8, 1]}, "shading": "lit"}
// Renderers never change a shared material: they copy it into their own instance first.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/core/FieldCodec.h"
#include "host/core/FieldCopy.h"
#include "host/core/Types.h"

namespace gf {

class Material {
  public:
    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}

    std::string name = "Default";
    std::map<std::string, Color> colors;
    std::string shading = "lit";  // "lit" or "unlit"
    std::string source;           // the file it came from; empty for inline and instances

    // The colour `property`, or `fallback` when the material has none of that name.
    Color color(const std::string& property, Color fallback = Color(1.0f)) const;
    void setColor(const std::string& property, Color c) { colors[property] = c; }
    bool hasColor(const std::string& property) const { return colors.count(property) != 0; }
    Color mainColor() const { return color("_Color"); }

    // Reads a material description (the object above); wrong values fail through ctx.
    static std::shared_ptr<Material> fromJson(const nlohmann::json& j, LoadContext& ctx);
    nlohmann::json toJson() const;
};

using MaterialRef = std::shared_ptr<Material>;

// A material field: a file path below the assets folder, an inline material object, or null.
// Dumps show the path of a file material and the description of an inline one.
template <>
struct FieldCodec<MaterialRef> {
    static const char* kind() { return "material path, material object or null"; }
    static void read(const nlohmann::json& j, MaterialRef& v, LoadContext& ctx);
    static nlohmann::json write(const MaterialRef& v);
};
// A copy shares a file material, as every read of the path does, and gets its own inline one,
// as every read of the object does.
template <>
struct FieldCopy<MaterialRef> {
    static constexpr bool kCopyable = true;
    static void assign(MaterialRef& dst, const MaterialRef& kept, const CopyMap& /*map*/) {
        dst = kept && kept->source.empty() ? std::make_shared<Material>(*kept) : kept;
    }
};

}  // namespace gf
