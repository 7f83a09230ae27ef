// What the page's browser tests ask the running game (tests/web): its state and where an entity
// is on the page, as JSON text. Called from JavaScript through Module.ccall: gf_web_state() and
// gf_web_probe(name). Read-only: the tests play through real touch and mouse events.
#pragma once

#include <string>

namespace gf {

class WebLoop;

class WebTestHooks {
  public:
    // {"frames": n, "paused": bool, "scene": index, "time": seconds, "prefs": {key: value}}
    static std::string state(WebLoop& loop);
    // {"name": .., "x": .., "y": ..} in CSS pixels of the page (where a tap lands on it; a widget
    // adds its "rect": [x, y, width, height]), or
    // {"error": ..} when there is no active entity of that name ("name#k": the k-th one).
    static std::string probe(WebLoop& loop, const std::string& name);
};

}  // namespace gf
