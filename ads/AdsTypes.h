// Registers the component types of the advertising (ads/) with the type registry, so scene files
// can name them.
#pragma once

namespace gf {

class TypeRegistry;

void registerAdsTypes(TypeRegistry& types);

}  // namespace gf
