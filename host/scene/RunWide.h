// Run-wide entities: the sound manager, the win burst and whatever else serves the whole run.
// They are made from the templates that a run file lists, before the first scene, so that the
// menu and a level started on its own find the same services. Scene bindings reach them with
// "target": "run" (see Binding.h); game code through each class's own class-wide slot.
//
// Run file (below the assets folder): {"templates": ["templates/sound_manager.json", ...]}
#pragma once

#include <string>

namespace gf {

class Component;
class Host;

// Makes one copy of every listed template at the template's own placement and keeps it across
// scene loads. A missing or damaged file, or a template that cannot be loaded, makes nothing of
// the file, answers false and says why in `error`.
bool spawnRunWide(Host& host, const std::string& runFile, std::string& error);

// The first component of that type name on a surviving entity (or its descendants), in root
// order; nullptr when no run-wide entity carries one.
Component* findRunWide(Host& host, const std::string& typeName);

}  // namespace gf
