// Registers the component types of the engine's own services (cameras, colliders, audio, UI
// widgets...): one registry.add<T>("T") line per class; and installs the built-in services.
#include "host/Builtins.h"

#include <memory>

#include "host/Animation.h"
#include "host/Animator.h"
#include "host/AssetCache.h"
#include "host/AudioSource.h"
#include "host/AudioSystem.h"
#include "host/BoxCollider.h"
#include "host/BoxCollider2D.h"
#include "host/Button.h"
#include "host/Camera.h"
#include "host/Canvas.h"
#include "host/CapsuleCollider.h"
#include "host/CircleCollider2D.h"
#include "host/EffectStepper.h"
#include "host/GuiSystem.h"
#include "host/HandleMover.h"
#include "host/Host.h"
#include "host/Image.h"
#include "host/MeshRenderer.h"
#include "host/NavMeshAgent.h"
#include "host/NavigationWorld.h"
#include "host/Panel.h"
#include "host/ParticleSystem.h"
#include "host/Physics2DWorld.h"
#include "host/PhysicsWorld.h"
#include "host/RectTransform.h"
#include "host/Rigidbody.h"
#include "host/Rigidbody2D.h"
#include "host/SkinnedMeshRenderer.h"
#include "host/Slider.h"
#include "host/SphereCollider.h"
#include "host/Text.h"
#include "host/TypeRegistry.h"
#include "host/UiSystem.h"

namespace gf {

// Binds component classes to the string names the type registry finds them by, and gives a host
// its standard services. installBuiltinServices is the entry point: it registers the types first,
// then adds the services through addOnce. Both halves look before they add, so a second call on
// the same host leaves the existing types and services in place.
void registerBuiltins(TypeRegistry& types) {
    types.add<Camera>("Camera");
    types.add<BoxCollider>("BoxCollider");
    types.add<SphereCollider>("SphereCollider");
    types.add<CapsuleCollider>("CapsuleCollider");
    types.add<Rigidbody>("Rigidbody");
    types.add<BoxCollider2D>("BoxCollider2D");
    types.add<CircleCollider2D>("CircleCollider2D");
    types.add<Rigidbody2D>("Rigidbody2D");
    types.add<HandleMover>("HandleMover");
    types.add<NavMeshAgent>("NavMeshAgent");
    types.add<Animator>("Animator");
    types.add<Animation>("Animation");
    types.add<AudioSource>("AudioSource");
    types.add<ParticleSystem>("ParticleSystem");
    types.add<MeshRenderer>("MeshRenderer");
    types.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    types.add<Canvas>("Canvas");
    types.add<RectTransform>("RectTransform");
    types.add<Panel>("Panel");
    types.add<Text>("Text");
    types.add<Image>("Image");
    types.add<Button>("Button");
    types.add<Slider>("Slider");
}

namespace {

// The service's class is the key: if the host already has one, it stays and no new object is
// built. Otherwise the extra arguments go to the constructor and the host receives the new object
// through a unique_ptr.
template <class S, class... Args>
void addOnce(Host& host, Args&&... args) {
    if (host.service<S>() == nullptr) {
        host.addService(std::make_unique<S>(std::forward<Args>(args)...));
    }
}

}  // namespace

void installBuiltinServices(Host& host) {
    // Registering again would replace declarations that live components point at.
    if (host.types().find("Camera") == nullptr) {
        // One name stands for the whole set, since registerBuiltins adds "Camera" together with
        // the rest. A type added there later is covered by the same test, as long as "Camera"
        // stays in the list.
        registerBuiltins(host.types());
    }
    // The first argument is the host that receives the service, the second is passed on to the
    // service's constructor. The calls with a single argument build their service without any.
    addOnce<AssetCache>(host, host);
    addOnce<PhysicsWorld>(host, host);
    addOnce<Physics2DWorld>(host, host);
    addOnce<NavigationWorld>(host);
    addOnce<AudioSystem>(host);
    addOnce<UiSystem>(host);
    addOnce<GuiSystem>(host);
    addOnce<EffectStepper>(host);
}

}  // namespace gf
