// host/core/: the engine's core, below every other host folder and including none of them: the
// object model (objects, generational references, entities, components, the type registry and
// its field codecs), the host and its fixed frame, scheduler and timed sequences, clock, random,
// log and the main-thread executor. A new service is a folder beside the others, not a file here.
//
// Host: one run of the engine. It owns the active scene's entities, the surviving entities, the
// services, the clock and the type registry, and runs the frame in this fixed order:
//
//   1. input: the back end's events become this frame's input state (services' onBeginFrame,
//      then onInput; UI button presses reported by the back end are dispatched to their
//      bindings here)
//   2. first-frame hooks (onStart) of every active component that has not had one, creation order
//   3. 2D trigger contacts found since the last frame (services' onContacts)
//   4. every-frame hooks (onUpdate) of active components, creation order
//   5. timed sequences and delayed calls that are due, in start order; then the main-thread
//      executor's queue, in order (then services' onLateUpdate)
//   6. render and GUI pass (services' onRender)
//   7. end of frame: pending destructions complete, then a requested scene load happens
//      (then services' onEndFrame)
//
// The input state, the preference store and the scene loader are services of their own folders
// (input/, prefs/, scene/), as the rest are: a new host has none, and its maker installs them
// with the other built-ins (builtins/Builtins.h, installBuiltinServices). Their accessors below
// are defined in those folders; core/ reads scene files only through the SceneBuilder interface.
//
// Nothing here is global: a test builds a fresh Host and gets a fresh run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/Clock.h"
#include "host/core/Entity.h"
#include "host/core/Log.h"
#include "host/core/MainThreadExecutor.h"
#include "host/core/ObjectTable.h"
#include "host/core/Random.h"
#include "host/core/Ref.h"
#include "host/core/RootList.h"
#include "host/core/Scheduler.h"
#include "host/core/Service.h"
#include "host/core/Types.h"

namespace gf {

class EntityTemplate;
class Input;
class PreferenceStore;
class SceneLoader;
class TypeRegistry;

struct HostConfig {
    std::string assetsDir = "assets";  // holds scenes/ and templates/
    std::string prefsPath;             // empty: preferences in memory only
    std::uint32_t seed = 1;
    // freshSeed() draws from the device's entropy (the window and the page) instead of giving
    // `seed` (headless runs, tests: the same --seed makes the same install).
    bool seedsFromDevice = false;
    Vec2 screenSize{720.0f, 1280.0f};
    bool logToStderr = true;
};

class Host {
  public:
    explicit Host(HostConfig config = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // --- frame ---
    void step(float dt);
    const Clock& clock() const { return clock_; }
    Clock& clock() { return clock_; }  // the game pauses it
    float deltaTime() const { return clock_.deltaTime(); }
    double time() const { return clock_.time(); }

    // --- stores and helpers ---
    // The input service (input/Input.cpp), the preference store (prefs/PreferenceStore.cpp) and
    // the scene loader (scene/HostScenes.cpp): a host without the one asked for throws
    // std::logic_error, since that is a fault of the code that made the host.
    Input& input();
    PreferenceStore& prefs();
    SceneLoader& loader();
    Log& log() { return log_; }
    Random& random() { return random_; }
    // A seed for something made once and then kept (an install's endless levels); see
    // HostConfig::seedsFromDevice. Takes nothing from random().
    std::uint32_t freshSeed();
    TypeRegistry& types() { return *types_; }
    Scheduler& scheduler() { return scheduler_; }
    MainThreadExecutor& executor() { return executor_; }
    ObjectTable& objects() { return objects_; }
    const HostConfig& config() const { return config_; }
    Vec2 screenSize() const { return config_.screenSize; }
    void setScreenSize(Vec2 size) { config_.screenSize = size; }

    // --- services ---
    template <class S>
    S& addService(std::unique_ptr<S> service) {
        S& ref = *service;
        ref.setServiceType(objectTypeOf<S>());
        services_.push_back(std::move(service));
        return ref;
    }
    template <class S>
    S* service() const {
        for (const auto& s : services_) {
            if (s->serviceType().isA(objectTypeOf<S>())) {
                return static_cast<S*>(s.get());
            }
        }
        return nullptr;
    }
    // The service of class S, which this host must have: a missing one is a fault of the code
    // that made the host (it did not install it), reported as std::logic_error.
    template <class S>
    S& requiredService(const char* what) const {
        if (S* s = service<S>()) {
            return *s;
        }
        throw std::logic_error(std::string("host: no ") + what +
                               " service (installBuiltinServices adds it)");
    }

    // --- scenes ---
    // Scene files by index; by default every assets/scenes/NN_*.json, NN being the index.
    void setSceneTable(std::map<int, std::string> table) { sceneTable_ = std::move(table); }
    void discoverScenes();
    const std::map<int, std::string>& sceneTable() const { return sceneTable_; }
    // Loads at once (between frames: start-up and tests). On failure the old scene stays,
    // the error is logged and false returned.
    bool loadScene(int index);
    bool loadSceneFile(const std::string& file, int index);
    // Loads at the end of the current frame (what the game calls).
    void requestSceneLoad(int index) { pendingLoad_ = index; }
    int activeSceneIndex() const { return activeScene_; }
    // How many scenes have loaded in this run: a restart of the same index counts too.
    int sceneLoads() const { return sceneLoads_; }
    // The index of the last requested scene that could not be loaded (a file of it missing or
    // damaged: the old scene stayed and the log says why), until a scene loads.
    std::optional<int> failedSceneLoad() const { return failedLoad_; }
    // Every requested scene that could not be loaded in this run, in the order asked: the game
    // recovers from one, a tool's run still has to report it.
    const std::vector<int>& failedSceneLoads() const { return failedLoads_; }

    // --- entities ---
    Entity& createEntity(std::string name, Entity* parent = nullptr);
    // A fresh tree from a template (scene/HostScenes.cpp: templates are scene files).
    Ref<Entity> instantiate(const EntityTemplate& tpl, Vec3 position, Quat rotation);
    // Completes at the end of the frame; the entity and its descendants read as live until then.
    void destroy(Entity& entity);
    void markSurvive(Entity& entity);  // survives scene loads (moved to the roots if needed)
    // Roots in hierarchy order: the active scene's first, then the surviving ones.
    std::vector<Entity*> roots() const;
    void forEachEntity(const std::function<void(Entity&)>& fn) const;  // hierarchy order
    // First entity of that name that is active in hierarchy, in hierarchy order; nullptr if none.
    Entity* find(const std::string& name, int occurrence = 0) const;
    std::vector<Entity*> findAllWithTag(const std::string& tag) const;

    // --- components (used by Entity and Component) ---
    void componentAdded(Component& c);
    void runCreationHook(Component& c);
    void unlistComponent(Component& c);  // by ~Component
    // Live components of type T (and of its derived types) in creation order, for services that
    // walk them: a copy of the host's list for that type, so the walk may create and destroy.
    template <class T>
    std::vector<T*> componentsOfType() const {
        std::vector<T*> out;
        const std::vector<Component*>* list = listOf(objectTypeOf<T>());
        if (list != nullptr) {
            out.reserve(list->size());
            for (Component* c : *list) {
                if (c != nullptr) {
                    out.push_back(static_cast<T*>(c));
                }
            }
        }
        return out;
    }
    // The host's own list for a type (nullptr when none was ever live); entries of components
    // destroyed during the frame read as nullptr until the frame ends.
    const std::vector<Component*>* listOf(const ObjectType& type) const {
        return type.id < byType_.size() ? &byType_[type.id] : nullptr;
    }
    // Calls fn for each live, active and enabled component whose class draws immediate-mode GUI
    // (overrides onGui), in creation order.
    void forEachActiveGuiComponent(const std::function<void(Component&)>& fn) const;

    // --- change journal ---
    // Entities whose placement, activity, parent or components' switches changed, each once
    // between two reads, in the order of their first change. A reader registers, reads what came
    // since its last read, and is told (`missed`) when entries went before it read them: at the
    // end of a frame the journal keeps what some reader has not read yet, up to 65536 entries.
    struct ChangeReader {
        std::uint64_t next = 0;  // entry number
        bool missed = true;
    };
    void addChangeReader(ChangeReader& reader) { changeReaders_.push_back(&reader); }
    void removeChangeReader(ChangeReader& reader) { std::erase(changeReaders_, &reader); }
    // The entries since the reader's last read (a copy: a reader may cause more changes).
    std::vector<Handle> readChanges(ChangeReader& reader);
    void noteEntityChanged(Entity& entity);

    // Class-wide slots and lists of the game (static members) register how to empty them; the
    // host calls these when the run ends, so the next run starts as a new process would.
    // Registering the same key again replaces the earlier function.
    void onTeardown(const void* key, std::function<void()> reset);

    std::uint64_t nextEntityId() { return ++lastEntityId_; }
    // Entities made since the run began (templates' and scenes' included).
    std::uint64_t entitiesMade() const { return lastEntityId_; }

  private:
    friend class Entity;
    template <class Fn>
    void forEachService(Fn&& fn);
    void runStartHooks();
    void runUpdateHooks();
    // A list a component sits in: the list of a type (typeId) at one depth of its chain (slot),
    // or one of the hook lists (typeId kHookList, slot kUpdateSlot...).
    struct ListPlace {
        std::uint32_t typeId;
        std::uint32_t slot;
        bool operator==(const ListPlace&) const = default;
    };
    static constexpr std::uint32_t kHookList = 0xffffffffu;
    static constexpr std::uint32_t kUpdateSlot = ObjectType::kMaxDepth;
    static constexpr std::uint32_t kGuiSlot = ObjectType::kMaxDepth + 1;
    static constexpr std::uint32_t kStartSlot = ObjectType::kMaxDepth + 2;
    std::vector<Component*>& listAt(ListPlace place);
    template <class Fn>
    void forEachPlace(const Component& c, Fn&& fn);
    void listComponent(Component& c);
    void enter(ListPlace place, Component& c);
    void leave(ListPlace place, Component& c);
    void compactLists();
    void endJournalFrame();
    void completeDestructions();
    void destroyNow(Entity& entity);
    void destroyEverything();  // the end of the run
    void runDestroyHooks(Entity& entity);
    bool hasUnhooked(const Entity& entity) const;
    Entity& adopt(std::unique_ptr<Entity> root);  // into the scene, then creation hooks
    void makeLive(Entity& entity);                // marks a built tree live, registers components
    std::unique_ptr<Entity> takeOwnership(Entity& entity);

    HostConfig config_;
    ObjectTable objects_;
    Log log_;
    Random random_;
    Clock clock_;
    Scheduler scheduler_;
    MainThreadExecutor executor_;
    std::unique_ptr<TypeRegistry> types_;
    std::vector<std::unique_ptr<Service>> services_;

    std::map<int, std::string> sceneTable_;
    int activeScene_ = -1;
    int sceneLoads_ = 0;
    std::optional<int> pendingLoad_;
    std::optional<int> failedLoad_;
    std::vector<int> failedLoads_;
    RootList sceneRoots_;
    RootList survivorRoots_;
    // Per type id: the live components of that type or a derived one, in creation order; a
    // destroyed one leaves nullptr until the frame's end compacts its lists.
    std::vector<std::vector<Component*>> byType_;
    std::vector<Component*> updaters_;    // listed components whose class has onUpdate
    std::vector<Component*> guiDrawers_;  // the same for onGui
    std::vector<Component*> unstarted_;   // listed and not yet started, creation order
    std::vector<ListPlace> dirtyLists_;   // lists holding nullptr entries until the frame ends
    std::vector<bool> listDirty_;         // whether a list is in dirtyLists_ (see Host::leave)
    std::vector<Handle> changes_;         // entries journalBase_ onwards (entry numbers run on)
    std::uint64_t journalBase_ = 0;
    std::uint64_t journalRead_ = 0;  // the farthest any reader has read
    std::vector<ChangeReader*> changeReaders_;
    std::uint64_t purgedAt_ = 0;  // objects_.removals() at the scheduler's last purge
    std::vector<Ref<Entity>> pendingDestroy_;
    std::uint64_t lastEntityId_ = 0;
    std::vector<std::pair<const void*, std::function<void()>>> teardown_;
    bool tearingDown_ = false;
    bool listsDropped_ = false;  // by destroyEverything: components leave no list from then on
};

}  // namespace gf
