// Registers the component types of the presentation (presentation/) with the type registry, so
// scene files can name them.
#pragma once

namespace gf {

class TypeRegistry;

void registerPresentationTypes(TypeRegistry& types);

}  // namespace gf
