// Registers the component types of the merge board (board/) with the type registry, so scene files
// can name them.
#pragma once

namespace gf {

class TypeRegistry;

void registerBoardTypes(TypeRegistry& types);

}  // namespace gf
