// Template fields: read through the host's scene loader, written as the template's path.
#include "host/scene/TemplateRef.h"

#include <string>

#include "host/core/Host.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"

namespace gf {

// Turns a JSON path into a shared template through the host's loader and writes a template back as
// its path; null stands for no template in both directions. The loader's own error text is carried
// into the failure message.
void FieldCodec<TemplateRef>::read(const nlohmann::json& j, TemplateRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) {
        ctx.fail(kind(), j);
    }
    const std::string templatePath = j.get<std::string>();
    std::string error;
    v = ctx.host.loader().loadTemplate(templatePath, error);
    if (!v) {
        ctx.failMessage("cannot use template \"" + templatePath + "\": " + error);
    }
}

nlohmann::json FieldCodec<TemplateRef>::write(const TemplateRef& v) {
    return v ? nlohmann::json(v->path()) : nlohmann::json(nullptr);
}

}  // namespace gf
