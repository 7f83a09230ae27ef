// A service plugs into the frame loop (physics worlds, audio, rendering, GUI, back ends). The host
// calls every service's hooks in the order the services were added; the numbers are the frame
// steps of Host::step.
#pragma once

#include "host/core/ObjectType.h"

namespace gf {

class Host;
class Entity;
class Component;

class Service {
  public:
    // Services are found by class without RTTI (ObjectType.h): a base that is looked up by its own
    // name while a subclass is added (AdService) declares itself like Service does here.
    using TypeSelf = Service;

    virtual ~Service() = default;
    virtual void onBeginFrame(Host&) {}  // step 1: the input state takes this frame's events
    virtual void onInput(Host&) {}       // step 1, after the input state took this frame's events
    virtual void onContacts(Host&) {}    // step 3: deliver 2D trigger contacts
    virtual void onLateUpdate(Host&) {}  // after step 5, before rendering (particles, animation)
    virtual void onRender(Host&) {}      // step 6: scene, UI widgets, immediate-mode GUI
    virtual void onEndFrame(Host&) {}    // step 7, after destructions and any scene load
    virtual void onComponentDestroyed(Component&) {}  // just before a component is deleted
    virtual void onComponentListed(Component&) {}     // a component joined the running world
    // The whole host is going: forget every component at once. No onComponentDestroyed follows
    // for the components alive now, and the host's lists of them are gone when this returns.
    virtual void onHostTeardown(Host&) {}

    // The class the service was added as; set by Host::addService.
    const ObjectType& serviceType() const { return *type_; }
    void setServiceType(const ObjectType& type) { type_ = &type; }

  private:
    const ObjectType* type_ = &objectTypeOf<Service>();
};

}  // namespace gf
