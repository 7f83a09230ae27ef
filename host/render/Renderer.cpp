// Renderer base: the shared material slot and the renderer's own instance.
#include "host/render/Renderer.h"

namespace gf {

// Keeps a shared material and, once asked for, a private copy that hides it. The copy is taken at
// that moment, so later changes to the shared material do not reach it; filling the slot again
// drops the copy and moves the epoch on, which tells holders of a colorSlot reference to fetch a
// new one.
void Renderer::setSharedMaterial(MaterialRef material) {
    shared_ = std::move(material);
    instance_.reset();
    ++materialEpoch_;
}

Material& Renderer::material() {
    if (!instance_) {
        instance_ = shared_ ? std::make_unique<Material>(*shared_) : std::make_unique<Material>();
        // The copy may be changed, so it must not pass for the material file it came from.
        instance_->source.clear();
        if (!shared_) {
            instance_->setColor("_Color", Color(1.0f));
        }
        instance_->name += " (Instance)";
    }
    return *instance_;
}

const Material* Renderer::drawnMaterial() const {
    return instance_ ? instance_.get() : shared_.get();
}

Color Renderer::color(const std::string& property) const {
    const Material* m = drawnMaterial();
    return m != nullptr ? m->color(property) : Color(1.0f);
}

void FieldCodec<ShapeName>::read(const nlohmann::json& j, ShapeName& v, LoadContext& ctx) {
    std::string s;
    FieldCodec<std::string>::read(j, s, ctx);
    if (s != "box" && s != "sphere" && s != "cylinder" && s != "capsule" && s != "plane") {
        ctx.fail(kind(), j);
    }
    v.value = s;
}

}  // namespace gf
