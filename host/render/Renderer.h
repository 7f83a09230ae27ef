// host/render/: cameras, renderers, particles and animation: what the back end draws, not how.
// Stands on core/ and scene/ (materials).
//
// Renderer: base of the components that draw a simple shape with a material. The shared
// material is data (possibly used by many renderers); material() gives this renderer's own
// instance, copied from the shared one the first time it is asked for, and every colour change
// goes there, so the shared material and the other renderers keep their colours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/core/Component.h"
#include "host/core/MapCodec.h"
#include "host/core/ReadOnlyField.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"
#include "host/scene/Material.h"

namespace gf {

// The kind of the `shape` field: "box", "sphere", "cylinder", "capsule" or "plane".
struct ShapeName {
    std::string value = "box";
};
template <>
struct FieldCodec<ShapeName> {
    static const char* kind() {
        return "shape \"box\", \"sphere\", \"cylinder\", \"capsule\" or \"plane\"";
    }
    static void read(const nlohmann::json& j, ShapeName& v, LoadContext& ctx);
    static nlohmann::json write(const ShapeName& v) { return v.value; }
};

class Renderer : public Component {
  public:
    using TypeSelf = Renderer;  // looked up as a base of its shapes
    using TypeBase = Component;

    std::string shape = "box";
    Vec3 size{1.0f};

    // The material in the renderer's slot, as data; nullptr if none.
    const Material* sharedMaterial() const { return shared_.get(); }
    const MaterialRef& sharedMaterialRef() const { return shared_; }
    // Puts `material` in the slot; the renderer's own instance, if any, is dropped.
    void setSharedMaterial(MaterialRef material);
    // The renderer's own instance (made on first use from the shared one, or a white default).
    Material& material();
    bool hasOwnMaterial() const { return instance_ != nullptr; }
    // What is drawn: the own instance if there is one, else the shared material (or nullptr).
    const Material* drawnMaterial() const;

    void setColor(const std::string& property, Color c) { material().setColor(property, c); }
    // The colour `property` of the renderer's own instance (made on first use, the colour added
    // if missing), for a caller that writes it often: the reference holds while
    // materialEpoch() stays the same.
    Color& colorSlot(const std::string& property) { return material().colors[property]; }
    // Moves on whenever the own instance is dropped (setSharedMaterial).
    std::uint64_t materialEpoch() const { return materialEpoch_; }
    // The drawn colour `property` (white when neither material has it).
    Color color(const std::string& property) const;

  protected:
    // Every renderer type declares the same fields.
    template <class T>
    static void declareRenderer(TypeDecl<T>& d) {
        d.template property<MaterialRef>(
            "material", [](const T& r) { return r.shared_; },
            [](T& r, MaterialRef m) { r.setSharedMaterial(std::move(m)); });
        d.template property<ShapeName>(
            "shape", [](const T& r) { return ShapeName{r.shape}; },
            [](T& r, ShapeName s) { r.shape = s.value; });
        d.template property<Vec3>(
            "size", [](const T& r) { return r.size; }, [](T& r, Vec3 s) { r.size = s; });
        readOnlyField<std::map<std::string, Color>>(d, "colors", [](const T& r) {
            const Material* m = r.drawnMaterial();
            return m != nullptr ? m->colors : std::map<std::string, Color>{};
        });
    }

  private:
    MaterialRef shared_;
    std::unique_ptr<Material> instance_;
    std::uint64_t materialEpoch_ = 0;
};

}  // namespace gf
