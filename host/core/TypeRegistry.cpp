// Component types by name, with their declared fields and operations.
#include "host/core/TypeRegistry.h"

namespace gf {

// Looks up declared component types, their fields and operations by name, and makes components
// that carry a pointer to their TypeInfo, which typeOf reads back before it tries the C++ type.
const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (const auto& f : fields) {
        if (f.name == n) {
            return &f;
        }
    }
    return nullptr;
}

// Scans in declared order, so the first of two equal names wins; the pointer goes stale if `ops`
// grows.
const OpInfo* TypeInfo::op(const std::string& n) const {
    for (const auto& o : ops) {
        if (o.name == n) {
            return &o;
        }
    }
    return nullptr;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::typeOf(const Component& c) const {
    if (c.typeInfo_ != nullptr) {
        return c.typeInfo_;
    }
    // typeid sees the dynamic type: an unregistered subclass gives nullptr, not its base's
    // declaration.
    auto it = byType_.find(typeid(c));
    return it == byType_.end() ? nullptr : it->second;
}
std::unique_ptr<Component> TypeRegistry::make(const std::string& name) const {
    const TypeInfo* info = find(name);
    if (info == nullptr) {
        return nullptr;
    }
    return make(*info);
}

std::unique_ptr<Component> TypeRegistry::make(const TypeInfo& info) const {
    auto c = info.make();
    // Not a copy: `info` must outlive the component's use of it.
    c->typeInfo_ = &info;
    return c;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    // The map's order makes the list sorted by name, not by registration.
    for (const auto& [name, info] : types_) {
        out.push_back(info.get());
    }
    return out;
}

}  // namespace gf
