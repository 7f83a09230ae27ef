// The template field kind: an entity template by its path below the assets folder
// ("templates/tile.json"); null is none. Reading one loads the template (or finds it in the
// run's cache) through the host's scene loader, so a template that cannot load refuses the file
// that names it.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "host/core/FieldCodec.h"

namespace gf {

class EntityTemplate;

using TemplateRef = std::shared_ptr<const EntityTemplate>;

template <>
struct FieldCodec<TemplateRef> {
    static const char* kind() { return "template path or null"; }
    static void read(const nlohmann::json& j, TemplateRef& v, LoadContext& ctx);
    static nlohmann::json write(const TemplateRef& v);
};

}  // namespace gf
