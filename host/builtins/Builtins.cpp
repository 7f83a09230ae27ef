// Registers the component types of the engine's own services (cameras, colliders, audio, UI
// widgets...): one registry.add<T>("T") line per class; and installs the built-in services.
#include "host/builtins/Builtins.h"

#include <memory>

#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"
#include "host/input/Input.h"
#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavigationWorld.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/BoxCollider2D.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/CircleCollider2D.h"
#include "host/physics/Physics2DWorld.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/Rigidbody2D.h"
#include "host/physics/SphereCollider.h"
#include "host/prefs/PreferenceStore.h"
#include "host/render/Animation.h"
#include "host/render/Animator.h"
#include "host/render/Camera.h"
#include "host/render/EffectStepper.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/render/SkinnedMeshRenderer.h"
#include "host/scene/AssetCache.h"
#include "host/scene/SceneLoader.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/GuiSystem.h"
#include "host/ui/HandleMover.h"
#include "host/ui/Image.h"
#include "host/ui/Panel.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace gf {

// Fills a host with the engine's component types and services. installBuiltinServices() is the
// usual way in: it registers the types if they are missing, then adds the services in a fixed
// order, passing over those the host already has. A caller can therefore add its own instance of a
// service first and have it kept. The strings here are the names that scene files use, so changing
// one breaks the files that mention it.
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

// Looks for a service of type S and builds one only when there is none, so an existing service
// keeps its state and the arguments go unused. The first parameter is the host to add to, and the
// rest go to the constructor of S.
template <class S, class... Args>
void addOnce(Host& host, Args&&... args) {
    if (host.service<S>() == nullptr) {
        host.addService(std::make_unique<S>(std::forward<Args>(args)...));
    }
}

}  // namespace

// The preference store is built from the host's log and configuration, so both must be ready
// before this call.
void installBuiltinServices(Host& host) {
    // Registering again would replace declarations that live components point at.
    if (host.types().find("Camera") == nullptr) {
        // Camera stands for the whole set here: once that name is registered, by whatever route,
        // none of the others are added by this call.
        registerBuiltins(host.types());
    }
    // The stores first: the later services (and their teardown) may use them.
    addOnce<PreferenceStore>(host, host.log(), host.config().prefsPath);
    addOnce<Input>(host);
    // The host appears twice because the first is where the service is added and the second is
    // what SceneLoader's constructor receives; the same goes for the asset cache and both physics
    // worlds.
    addOnce<SceneLoader>(host, host);
    addOnce<AssetCache>(host, host);
    addOnce<PhysicsWorld>(host, host);
    addOnce<Physics2DWorld>(host, host);
    addOnce<NavigationWorld>(host);
    // No back end is passed, so this system starts on the recorder, and a platform that wants
    // sound has to call setBackend(). An AudioSystem added earlier keeps the device it has.
    addOnce<AudioSystem>(host);
    addOnce<UiSystem>(host);
    addOnce<GuiSystem>(host);
    addOnce<EffectStepper>(host);
}

}  // namespace gf
