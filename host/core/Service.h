// A service plugs into the frame loop (physics worlds, audio, rendering, GUI, back ends). The host
// calls every service's hooks in the order the services were added; the numbers are the frame
// steps of Host::step.
#pragma once

namespace gf {

class Host;
class Entity;
class Component;

class Service {
  public:
    virtual ~Service() = default;
    virtual void onInput(Host&) {}       // step 1, after the input state took this frame's events
    virtual void onContacts(Host&) {}    // step 3: deliver 2D trigger contacts
    virtual void onLateUpdate(Host&) {}  // after step 5, before rendering (particles, animation)
    virtual void onRender(Host&) {}      // step 6: scene, UI widgets, immediate-mode GUI
    virtual void onEndFrame(Host&) {}    // step 7, after destructions and any scene load
    virtual void onComponentDestroyed(Component&) {}  // just before a component is deleted
    virtual void onComponentListed(Component&) {}     // a component joined the running world
};

}  // namespace gf
