// Host: the frame loop, scenes, entity creation and destruction. The frame order is written down
// in Host.h; this file keeps to it.
#include "host/core/Host.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <regex>

#include "host/core/SceneBuilder.h"
#include "host/core/TypeRegistry.h"

namespace gf {

// A new host has no services: its maker installs the built-in ones (builtins/), then a back end
// swaps in its own audio and GUI implementations.
Host::Host(HostConfig config)
    : config_(std::move(config)), random_(config_.seed), types_(std::make_unique<TypeRegistry>()) {
    log_.setEcho(config_.logToStderr);
}

std::uint32_t Host::freshSeed() {
    if (!config_.seedsFromDevice) {
        return config_.seed;
    }
    std::random_device device;
    return device();
}

Host::~Host() {
    tearingDown_ = true;
    scheduler_.clear();
    destroyEverything();
    for (auto& [key, reset] : teardown_) {
        reset();
    }
    teardown_.clear();
    scheduler_.clear();
    // Prototypes hold components too: they go while the services they may reach still exist.
    if (SceneBuilder* scenes = service<SceneBuilder>()) {
        scenes->clearCache();
    }
    services_.clear();
}

void Host::onTeardown(const void* key, std::function<void()> reset) {
    for (auto& entry : teardown_) {
        if (entry.first == key) {
            entry.second = std::move(reset);
            return;
        }
    }
    teardown_.emplace_back(key, std::move(reset));
}

// A hook called from a service may add a service: walk by index, never by iterator.
template <class Fn>
void Host::forEachService(Fn&& fn) {
    for (std::size_t i = 0; i < services_.size(); ++i) {
        fn(*services_[i]);
    }
}

// ---- frame -----------------------------------------------------------------------------------

void Host::step(float dt) {
    clock_.advance(dt);
    forEachService([&](Service& s) { s.onBeginFrame(*this); });
    forEachService([&](Service& s) { s.onInput(*this); });
    runStartHooks();
    forEachService([&](Service& s) { s.onContacts(*this); });
    runUpdateHooks();
    scheduler_.resumeDue(clock_.time());
    executor_.drain();
    forEachService([&](Service& s) { s.onLateUpdate(*this); });
    forEachService([&](Service& s) { s.onRender(*this); });
    completeDestructions();
    if (pendingLoad_) {
        int index = *pendingLoad_;
        pendingLoad_.reset();
        if (!loadScene(index)) {
            failedLoad_ = index;
            failedLoads_.push_back(index);
        }
    }
    forEachService([&](Service& s) { s.onEndFrame(*this); });
    endJournalFrame();
}

void Host::runStartHooks() {
    // By index: a first-frame hook may create components, which then start in this same pass.
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (c != nullptr && c->created_ && !c->started_ && c->isActiveAndEnabled()) {
            leave({kHookList, kStartSlot}, *c);
            c->started_ = true;
            c->onStart();
        }
    }
}

void Host::runUpdateHooks() {
    std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (c != nullptr && c->started_ && c->isActiveAndEnabled()) {
            c->onUpdate();
        }
    }
}

void Host::forEachActiveGuiComponent(const std::function<void(Component&)>& fn) const {
    std::size_t count = guiDrawers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = guiDrawers_[i];
        if (c != nullptr && c->created_ && c->isActiveAndEnabled()) {
            fn(*c);
        }
    }
}

// ---- components ------------------------------------------------------------------------------

std::vector<Component*>& Host::listAt(ListPlace place) {
    if (place.typeId != kHookList) {
        return byType_[place.typeId];
    }
    return place.slot == kUpdateSlot ? updaters_
           : place.slot == kGuiSlot  ? guiDrawers_
                                     : unstarted_;
}

void Host::enter(ListPlace place, Component& c) {
    if (place.typeId != kHookList && place.typeId >= byType_.size()) {
        byType_.resize(place.typeId + 1);
    }
    std::vector<Component*>& items = listAt(place);
    c.listIndex_[place.slot] = static_cast<std::uint32_t>(items.size());
    items.push_back(&c);
}

// Leaves a hole that the end of the frame closes: walks by index stay valid meanwhile.
void Host::leave(ListPlace place, Component& c) {
    listAt(place)[c.listIndex_[place.slot]] = nullptr;
    // Each list once in dirtyLists_: type lists by id, then the three hook lists.
    std::size_t flag = place.typeId != kHookList ? 3 + std::size_t{place.typeId}
                                                 : std::size_t{place.slot - kUpdateSlot};
    if (flag >= listDirty_.size()) {
        listDirty_.resize(flag + 1, false);
    }
    if (!listDirty_[flag]) {
        listDirty_[flag] = true;
        dirtyLists_.push_back(place);
    }
}

// The lists a component belongs in: its type's and each base's down to Component, then the
// hook lists its class needs.
template <class Fn>
void Host::forEachPlace(const Component& c, Fn&& fn) {
    const ObjectType& type = c.objectType();
    for (std::uint32_t d = objectTypeOf<Component>().depth; d <= type.depth; ++d) {
        fn(ListPlace{type.chain[d]->id, d});
    }
    if (type.updates) {
        fn(ListPlace{kHookList, kUpdateSlot});
    }
    if (type.drawsGui) {
        fn(ListPlace{kHookList, kGuiSlot});
    }
    if (!c.started_) {
        fn(ListPlace{kHookList, kStartSlot});
    }
}

void Host::listComponent(Component& c) {
    forEachPlace(c, [&](ListPlace place) { enter(place, c); });
    c.listed_ = true;
    forEachService([&](Service& s) { s.onComponentListed(c); });
}

void Host::unlistComponent(Component& c) {
    if (listsDropped_) {
        c.listed_ = false;
        return;  // the host's lists went whole at its teardown
    }
    forEachPlace(c, [&](ListPlace place) { leave(place, c); });
    c.listed_ = false;
}

void Host::compactLists() {
    std::fill(listDirty_.begin(), listDirty_.end(), false);
    for (ListPlace place : dirtyLists_) {
        std::vector<Component*>& items = listAt(place);
        std::size_t kept = 0;
        for (Component* c : items) {
            if (c != nullptr) {
                c->listIndex_[place.slot] = static_cast<std::uint32_t>(kept);
                items[kept++] = c;
            }
        }
        items.resize(kept);
    }
    dirtyLists_.clear();
}

void Host::componentAdded(Component& c) {
    if (!c.entity().live()) {
        return;  // registered when its tree is adopted
    }
    listComponent(c);
    if (c.entity().activeInHierarchy()) {
        runCreationHook(c);
    }
}

void Host::runCreationHook(Component& c) {
    if (c.created_) {
        return;
    }
    c.created_ = true;
    c.onCreate();
}

// ---- change journal --------------------------------------------------------------------------

void Host::noteEntityChanged(Entity& entity) {
    // Once between two reads: an entry no reader has passed yet already tells everything.
    if (entity.journalSeq_ != 0 && entity.journalSeq_ - 1 >= journalRead_) {
        return;
    }
    entity.journalSeq_ = journalBase_ + changes_.size() + 1;
    changes_.push_back(entity.handle());
}

std::vector<Handle> Host::readChanges(ChangeReader& reader) {
    if (reader.next < journalBase_) {
        reader.missed = true;  // entries went before this reader saw them
        reader.next = journalBase_;
    }
    std::vector<Handle> out(
        changes_.begin() + static_cast<std::ptrdiff_t>(reader.next - journalBase_), changes_.end());
    reader.next = journalBase_ + changes_.size();
    journalRead_ = std::max(journalRead_, reader.next);
    return out;
}

// Entries every reader has read go; a reader that lags far behind (one that reads only now and
// then) lets the journal go on without it and hears so at its next read.
void Host::endJournalFrame() {
    constexpr std::uint64_t kLimit = 1u << 16;
    const std::uint64_t end = journalBase_ + changes_.size();
    std::uint64_t keep = end;
    for (const ChangeReader* r : changeReaders_) {
        keep = std::min(keep, std::max(r->next, journalBase_));
    }
    if (end - keep > kLimit) {
        keep = end - kLimit / 2;
    }
    // The read part goes once it is half the journal: each entry is moved at most once or twice.
    const std::size_t drop = static_cast<std::size_t>(keep - journalBase_);
    if (drop > 0 && drop * 2 >= changes_.size()) {
        changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(drop));
        journalBase_ = keep;
    }
}

// ---- entities --------------------------------------------------------------------------------

Entity& Host::createEntity(std::string name, Entity* parent) {
    auto e = std::make_unique<Entity>(*this, std::move(name));
    Entity& ref = *e;
    ref.live_ = true;
    if (parent != nullptr) {
        ref.parent_ = parent;
        ref.refreshActive();
        parent->children_.push_back(std::move(e));
        ref.live_ = parent->live_;
    } else {
        sceneRoots_.push(std::move(e));
    }
    return ref;
}

void Host::makeLive(Entity& entity) {
    entity.live_ = true;
    for (const auto& c : entity.components_) {
        listComponent(*c);
    }
    for (const auto& child : entity.children_) {
        makeLive(*child);
    }
}

Entity& Host::adopt(std::unique_ptr<Entity> root) {
    Entity& ref = *root;
    sceneRoots_.push(std::move(root));
    makeLive(ref);
    if (ref.activeInHierarchy()) {
        ref.runCreationHooks();
    }
    return ref;
}

void Host::destroy(Entity& entity) {
    if (entity.destroyRequested_ || tearingDown_) {
        return;
    }
    std::function<void(Entity&)> mark = [&](Entity& e) {
        e.destroyRequested_ = true;
        for (const auto& c : e.children_) {
            mark(*c);
        }
    };
    mark(entity);
    pendingDestroy_.emplace_back(&entity);
}

std::unique_ptr<Entity> Host::takeOwnership(Entity& entity) {
    if (entity.parent_ != nullptr) {
        // From the back: a tree is taken down last child first.
        auto& list = entity.parent_->children_;
        auto it = std::find_if(list.rbegin(), list.rend(),
                               [&](const auto& p) { return p.get() == &entity; });
        entity.parent_ = nullptr;
        if (it == list.rend()) {
            return nullptr;
        }
        std::unique_ptr<Entity> out = std::move(*it);
        list.erase(std::next(it).base());
        return out;
    }
    if (auto out = sceneRoots_.take(entity)) {
        return out;
    }
    return survivorRoots_.take(entity);
}

void Host::destroyNow(Entity& entity) {
    std::function<void(Entity&)> notify = [&](Entity& e) {
        for (std::size_t i = 0; i < e.children_.size(); ++i) {
            notify(*e.children_[i]);
        }
        for (std::size_t i = 0; i < e.components_.size(); ++i) {
            Component& c = *e.components_[i];
            if (c.created_) {
                c.onDestroy();
            }
            forEachService([&](Service& s) { s.onComponentDestroyed(c); });
        }
    };
    notify(entity);
    std::unique_ptr<Entity> owned = takeOwnership(entity);
    owned.reset();  // every Ref to the tree reads as none from here on
}

void Host::runDestroyHooks(Entity& entity) {
    for (std::size_t i = 0; i < entity.children_.size(); ++i) {
        runDestroyHooks(*entity.children_[i]);
    }
    if (entity.hooksRun_) {
        return;  // in an earlier pass
    }
    entity.hooksRun_ = true;
    for (std::size_t i = 0; i < entity.components_.size(); ++i) {
        Component& c = *entity.components_[i];
        if (c.created_) {
            c.onDestroy();
        }
    }
}

// The end of the run: every entity's destroy hooks in the order a destroy gives them (the last
// root first, children before their parent; the scene's roots, then the survivors), then each
// service forgets all components at once and the host drops its lists whole, so that freeing
// the trees costs no word to every service about every component and no list upkeep. A hook
// that makes entities gets them hooked in a further pass.
void Host::destroyEverything() {
    for (bool more = true; more;) {
        more = false;
        for (RootList* roots : {&sceneRoots_, &survivorRoots_}) {
            std::vector<Entity*> order;
            order.reserve(roots->size());
            roots->forEach([&](Entity& e) { order.push_back(&e); });
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                if (hasUnhooked(**it)) {
                    runDestroyHooks(**it);
                    more = true;
                }
            }
        }
    }
    forEachService([&](Service& s) { s.onHostTeardown(*this); });
    listsDropped_ = true;
    byType_.clear();
    updaters_.clear();
    guiDrawers_.clear();
    unstarted_.clear();
    dirtyLists_.clear();
    listDirty_.clear();
    for (RootList* roots : {&sceneRoots_, &survivorRoots_}) {
        while (!roots->empty()) {
            takeOwnership(roots->back()).reset();
        }
    }
}

bool Host::hasUnhooked(const Entity& entity) const {
    if (!entity.hooksRun_) {
        return true;
    }
    for (const auto& child : entity.children_) {
        if (hasUnhooked(*child)) {
            return true;
        }
    }
    return false;
}

void Host::completeDestructions() {
    // onDestroy hooks may ask for more destructions: they complete in this same pass.
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Entity>> batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (const Ref<Entity>& r : batch) {
            if (Entity* e = r.get()) {
                destroyNow(*e);
            }
        }
    }
    compactLists();
    sceneRoots_.compact();
    survivorRoots_.compact();
    // Sequences and delayed calls lose their owner only when an object leaves the table.
    if (objects_.removals() != purgedAt_) {
        purgedAt_ = objects_.removals();
        scheduler_.purgeDead();
    }
}

void Host::markSurvive(Entity& entity) {
    if (entity.parent_ != nullptr) {
        entity.setParent(nullptr);
    }
    entity.survives_ = true;
    if (auto owned = sceneRoots_.take(entity)) {
        survivorRoots_.push(std::move(owned));
    }
}

std::vector<Entity*> Host::roots() const {
    std::vector<Entity*> out;
    out.reserve(sceneRoots_.size() + survivorRoots_.size());
    auto add = [&](Entity& e) { out.push_back(&e); };
    sceneRoots_.forEach(add);
    survivorRoots_.forEach(add);
    return out;
}

void Host::forEachEntity(const std::function<void(Entity&)>& fn) const {
    std::function<void(Entity&)> walk = [&](Entity& e) {
        fn(e);
        for (std::size_t i = 0; i < e.children_.size(); ++i) {
            walk(*e.children_[i]);
        }
    };
    for (Entity* r : roots()) {
        walk(*r);
    }
}

Entity* Host::find(const std::string& name, int occurrence) const {
    Entity* found = nullptr;
    int seen = 0;
    forEachEntity([&](Entity& e) {
        if (found == nullptr && e.name() == name && e.activeInHierarchy()) {
            if (seen == occurrence) {
                found = &e;
            }
            ++seen;
        }
    });
    return found;
}

std::vector<Entity*> Host::findAllWithTag(const std::string& tag) const {
    std::vector<Entity*> out;
    forEachEntity([&](Entity& e) {
        if (e.tag() == tag) {
            out.push_back(&e);
        }
    });
    return out;
}

// ---- scenes ----------------------------------------------------------------------------------

void Host::discoverScenes() {
    namespace fs = std::filesystem;
    sceneTable_.clear();
    std::error_code ec;
    fs::path dir = fs::path(config_.assetsDir) / "scenes";
    static const std::regex pattern(R"((\d+)_[^/]*\.json)");
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::smatch m;
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && std::regex_match(name, m, pattern) && m[1].length() < 6) {
            sceneTable_[std::stoi(m[1].str())] = "scenes/" + name;
        }
    }
}

bool Host::loadScene(int index) {
    auto it = sceneTable_.find(index);
    if (it == sceneTable_.end()) {
        log_.error("scene: no scene with index " + std::to_string(index));
        return false;
    }
    return loadSceneFile((std::filesystem::path(config_.assetsDir) / it->second).string(), index);
}

bool Host::loadSceneFile(const std::string& file, int index) {
    SceneBuilder* scenes = service<SceneBuilder>();
    if (scenes == nullptr) {
        log_.error("scene: cannot load " + file + ": this host has no scene loader");
        return false;
    }
    std::vector<std::unique_ptr<Entity>> built;
    std::string error;
    if (!scenes->buildScene(file, built, error)) {
        log_.error("scene: " + error);
        return false;
    }
    // The old scene goes at once (its destruction completes now); survivors stay.
    while (!sceneRoots_.empty()) {
        destroyNow(sceneRoots_.back());
    }
    completeDestructions();
    activeScene_ = index;
    ++sceneLoads_;
    failedLoad_.reset();
    std::vector<Entity*> adopted;
    for (auto& root : built) {
        Entity& ref = *root;
        sceneRoots_.push(std::move(root));
        makeLive(ref);
        adopted.push_back(&ref);
    }
    // Every creation hook of the scene before any first-frame hook.
    for (Entity* e : adopted) {
        if (e->live_ && e->activeInHierarchy()) {
            e->runCreationHooks();
        }
    }
    return true;
}

}  // namespace gf
