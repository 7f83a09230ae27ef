// The 3D collision world on Bullet (collision detection only). Colliders are mirrored lazily:
// a query first brings up to date the colliders that joined the world or sit on an entity the
// host's change journal names (creating, reshaping or moving their objects, taking out those
// that are inactive); a destroyed collider's object goes at once.
#include "host/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/ShapeField.h"
#include "host/physics/SphereCollider.h"

namespace gf {

namespace {

btVector3 bt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 fromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}

// What a shape was built from; a change rebuilds it.
struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    Vec3 a{0.0f};  // box: half extents; sphere: (radius); capsule: (radius, cylinder height)
    int axis = 1;
    bool operator==(const ShapeKey&) const = default;
};

Vec3 lossyScale(const glm::mat4& m) {
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

float positive(float v) {
    return std::isfinite(v) ? std::max(std::abs(v), 1e-4f) : 1e-4f;
}

ShapeKey keyFor(const Collider& c, Vec3 scale) {
    ShapeKey k;
    k.kind = c.shape();
    switch (k.kind) {
        case ColliderShape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            Vec3 s = b.size.get() * scale * 0.5f;
            k.a = Vec3(positive(s.x), positive(s.y), positive(s.z));
            break;
        }
        case ColliderShape::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            k.a =
                Vec3(positive(s.radius.get() * std::max({scale.x, scale.y, scale.z})), 0.0f, 0.0f);
            break;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.axis = std::clamp(cap.direction.get(), 0, 2);
            float along = scale[k.axis];
            float across = std::max(scale[(k.axis + 1) % 3], scale[(k.axis + 2) % 3]);
            float r = positive(cap.radius.get() * across);
            // The field's height includes both caps; the library wants the straight part only.
            float h = std::max(0.0f, cap.height.get() * along - 2.0f * r);
            k.a = Vec3(r, std::isfinite(h) ? h : 0.0f, 0.0f);
            break;
        }
    }
    return k;
}

// The fields a shape is made from, as the collider holds them: code may set them at any time.
struct ShapeFields {
    Vec3 center{0.0f};
    Vec3 a{0.0f};  // box: size; sphere: (radius); capsule: (radius, height)
    int axis = 0;
    bool operator==(const ShapeFields&) const = default;
};

ShapeFields fieldsOf(const Collider& c, ColliderShape kind) {
    switch (kind) {
        case ColliderShape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            return {b.center.get(), b.size.get(), 0};
        }
        case ColliderShape::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            return {s.center.get(), Vec3(s.radius.get(), 0.0f, 0.0f), 0};
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            return {cap.center.get(), Vec3(cap.radius.get(), cap.height.get(), 0.0f),
                    cap.direction.get()};
        }
    }
    return {};
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& k) {
    switch (k.kind) {
        case ColliderShape::Box:
            return std::make_unique<btBoxShape>(bt(k.a));
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(k.a.x);
        case ColliderShape::Capsule:
            if (k.axis == 0) {
                return std::make_unique<btCapsuleShapeX>(k.a.x, k.a.y);
            }
            if (k.axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(k.a.x, k.a.y);
            }
            return std::make_unique<btCapsuleShape>(k.a.x, k.a.y);
    }
    return nullptr;
}

}  // namespace

struct PhysicsWorld::Impl {
    struct Body {
        Ref<Collider> collider;
        Collider* raw = nullptr;
        ShapeKey key;
        std::unique_ptr<btCollisionShape> shape;
        btCollisionObject object;
        bool inWorld = false;
        std::size_t placedIndex = 0;  // in `placed` while in the world
        std::uint64_t seen = 0;
        ColliderShape kind = ColliderShape::Box;
        ShapeFields fields;  // as last placed
        Vec3 lo{0.0f};       // the shape's bounds as placed, for the reach of rays
        Vec3 hi{0.0f};
    };

    // Rays need no contact manifolds or pair algorithms: their pools (megabytes, cleared at
    // start) stay at one entry, and anything beyond comes from the heap.
    static btDefaultCollisionConstructionInfo smallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1;
        return info;
    }
    btDefaultCollisionConfiguration config{smallPools()};
    btCollisionDispatcher dispatcher{&config};
    // Only rays ask this world: no overlapping pairs are kept or looked for.
    btNullPairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    Impl() { broadphase.m_deferedcollide = true; }
    std::unordered_map<const Collider*, std::unique_ptr<Body>> bodies;
    std::uint64_t pass = 0;
    Host::ChangeReader changes;
    std::vector<Ref<Collider>> dirty;  // joined or changed since the last sync
    std::vector<Body*> placed;         // the bodies in the world, for the check of shape fields
    std::uint64_t shapeEdits = 0;      // shapeFieldEdits() at that check

    ~Impl() {
        for (auto& [c, b] : bodies) {
            take(*b);
        }
    }
    void take(Body& b) {
        if (b.inWorld) {
            world.removeCollisionObject(&b.object);
            b.inWorld = false;
            Body* last = placed.back();
            placed[b.placedIndex] = last;
            last->placedIndex = b.placedIndex;
            placed.pop_back();
        }
    }
    void erase(const Collider* c) {
        auto it = bodies.find(c);
        if (it != bodies.end()) {
            take(*it->second);
            bodies.erase(it);
        }
    }
    Body& bodyFor(Collider& c) {
        auto& slot = bodies[&c];
        if (!slot || slot->collider.get() != &c) {
            if (slot) {
                take(*slot);  // an old body left at a reused address
            }
            slot = std::make_unique<Body>();
            slot->collider = Ref<Collider>(&c);
            slot->raw = &c;
            slot->object.setUserPointer(slot.get());
        }
        return *slot;
    }
    // Brings one collider's object in line with its entity: in or out of the world, shape,
    // placement and bounds.
    void place(Collider& c) {
        Body& b = bodyFor(c);
        b.seen = pass;
        if (!c.isActiveAndEnabled()) {
            take(b);
            return;
        }
        glm::mat4 m = c.entity().worldMatrix();
        ShapeKey key = keyFor(c, lossyScale(m));
        if (!b.shape || !(key == b.key)) {
            take(b);
            b.shape = makeShape(key);
            b.key = key;
            b.object.setCollisionShape(b.shape.get());
        }
        b.kind = key.kind;
        b.fields = fieldsOf(c, key.kind);
        Quat q = glm::normalize(c.entity().rotation());
        Vec3 origin = Vec3(m * Vec4(c.localCenter(), 1.0f));
        btTransform t;
        t.setOrigin(bt(origin));
        t.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
        b.object.setWorldTransform(t);
        if (!b.inWorld) {
            world.addCollisionObject(&b.object);
            b.inWorld = true;
            b.placedIndex = placed.size();
            placed.push_back(&b);
        }
        world.updateSingleAabb(&b.object);
        btVector3 lo;
        btVector3 hi;
        b.shape->getAabb(t, lo, hi);
        b.lo = fromBt(lo);
        b.hi = fromBt(hi);
    }
};

namespace {

// The squared distance from `o` to the farthest corner of a box: never less for a box that
// holds it. Squares keep the order of the lengths (the root is taken once, at the end).
float farCorner2(Vec3 lo, Vec3 hi, Vec3 o) {
    Vec3 far = glm::max(glm::abs(lo - o), glm::abs(hi - o));
    return glm::dot(far, far);
}

float farCorner2(const btDbvtNode* node, Vec3 o) {
    return farCorner2(fromBt(node->volume.Mins()), fromBt(node->volume.Maxs()), o);
}

// The largest farCorner2 of any body below `node` (whose own box gives `bound`), if above
// `best`. The tree's boxes hold their bodies' boxes, so a subtree whose box is no farther than
// `best` holds nothing farther; the farther child goes first to raise `best` early.
float farthestBelow(const btDbvtNode* node, float bound, Vec3 o, float best) {
    if (bound <= best) {
        return best;
    }
    if (node->isleaf()) {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* body = static_cast<const PhysicsWorld::Impl::Body*>(object->getUserPointer());
        return std::max(best, farCorner2(body->lo, body->hi, o));
    }
    const btDbvtNode* a = node->childs[0];
    const btDbvtNode* b = node->childs[1];
    float boundA = farCorner2(a, o);
    float boundB = farCorner2(b, o);
    if (boundB > boundA) {
        std::swap(a, b);
        std::swap(boundA, boundB);
    }
    best = farthestBelow(a, boundA, o, best);
    return farthestBelow(b, boundB, o, best);
}

// The distance to the farthest corner of any body's bounds, over both sets of the broadphase's
// tree (moved and resting objects): what a loop over every body would give, to the last bit.
float farthestBody(const btDbvtBroadphase& broadphase, Vec3 o) {
    float best = 0.0f;
    for (const btDbvt& set : broadphase.m_sets) {
        if (set.m_root != nullptr) {
            best = farthestBelow(set.m_root, farCorner2(set.m_root, o), o, best);
        }
    }
    return std::sqrt(best);
}

// 0..n-1 in bit-reversed order of a power of two above n: every prefix spreads over the range.
std::vector<std::size_t> scatteredOrder(std::size_t n) {
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < n) {
        ++bits;
    }
    std::vector<std::size_t> out;
    out.reserve(n);
    for (std::size_t k = 0; k < (std::size_t{1} << bits); ++k) {
        std::size_t r = 0;
        for (std::size_t b = 0; b < bits; ++b) {
            r |= ((k >> b) & 1u) << (bits - 1 - b);
        }
        if (r < n) {
            out.push_back(r);
        }
    }
    return out;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Host& host) : host_(host), impl_(std::make_unique<Impl>()) {
    host_.addChangeReader(impl_->changes);
}

PhysicsWorld::~PhysicsWorld() {
    host_.removeChangeReader(impl_->changes);
}

PhysicsWorld& PhysicsWorld::of(Host& host) {
    auto* w = host.service<PhysicsWorld>();
    if (w == nullptr) {
        throw std::logic_error("physics: the host has no PhysicsWorld service");
    }
    return *w;
}

std::size_t PhysicsWorld::objectCount() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

void PhysicsWorld::onComponentDestroyed(Component& c) {
    if (c.objectType().isA(objectTypeOf<Collider>())) {
        impl_->erase(static_cast<Collider*>(&c));
    }
}

void PhysicsWorld::onComponentListed(Component& c) {
    if (c.objectType().isA(objectTypeOf<Collider>())) {
        impl_->dirty.emplace_back(static_cast<Collider*>(&c));
    }
}

void PhysicsWorld::onHostTeardown(Host&) {
    Impl& im = *impl_;
    for (auto& [c, b] : im.bodies) {
        im.take(*b);
    }
    im.bodies.clear();
    im.dirty.clear();
}

// Every collider at once: at the first query, and when the journal went on without us.
void PhysicsWorld::syncAll() {
    Impl& im = *impl_;
    std::uint64_t pass = ++im.pass;
    // Scenes list their colliders row by row; added in that order, Bullet's tree grows into a
    // chain that every ray walks. A scattered order (bit-reversed index) keeps it shallow.
    std::vector<Collider*> all = host_.componentsOfType<Collider>();
    for (std::size_t i : scatteredOrder(all.size())) {
        if (all[i]->attached()) {
            im.place(*all[i]);
        }
    }
    for (auto it = im.bodies.begin(); it != im.bodies.end();) {
        if (it->second->seen != pass || !it->second->collider) {
            im.take(*it->second);
            it = im.bodies.erase(it);
        } else {
            ++it;
        }
    }
}

// Only what changed since the last query: colliders that joined, and those on or below an
// entity that moved, changed activity or switched a component.
void PhysicsWorld::sync() {
    Impl& im = *impl_;
    std::vector<Handle> moved = host_.readChanges(im.changes);
    if (im.changes.missed) {
        im.changes.missed = false;
        im.dirty.clear();
        syncAll();
        return;
    }
    const ObjectType& colliderType = objectTypeOf<Collider>();
    std::vector<Entity*> stack;
    for (Handle h : moved) {
        Object* o = host_.objects().get(h);
        if (o == nullptr || !o->objectType().isA(objectTypeOf<Entity>())) {
            continue;
        }
        stack.push_back(static_cast<Entity*>(o));
        while (!stack.empty()) {
            Entity* at = stack.back();
            stack.pop_back();
            for (const auto& c : at->components()) {
                if (c->objectType().isA(colliderType)) {
                    im.dirty.emplace_back(static_cast<Collider*>(c.get()));
                }
            }
            for (const auto& child : at->children()) {
                stack.push_back(child.get());
            }
        }
    }
    // A shape field set since the last look: compare every placed body's shape with its fields.
    if (std::uint64_t edits = shapeFieldEdits(); edits != im.shapeEdits) {
        im.shapeEdits = edits;
        for (Impl::Body* b : im.placed) {
            if (!(fieldsOf(*b->raw, b->kind) == b->fields)) {
                im.dirty.push_back(b->collider);
            }
        }
    }
    std::vector<Ref<Collider>> due = std::move(im.dirty);
    im.dirty.clear();
    for (const Ref<Collider>& r : due) {
        Collider* c = r.get();
        if (c != nullptr && c->attached() && c->entity().live()) {
            im.place(*c);
        }
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction) {
    float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len) || !std::isfinite(glm::length(origin))) {
        return std::nullopt;
    }
    Vec3 dir = direction / len;
    sync();
    // No length limit: a ray that leaves the bounds of every collider can meet nothing more, so
    // it ends just past the farthest corner of those bounds (found through the broadphase's
    // tree, not body by body). This keeps hit points precise.
    float reach = farthestBody(impl_->broadphase, origin);
    if (reach == 0.0f) {
        return std::nullopt;
    }
    reach += 1.0f;
    btVector3 from = bt(origin);
    btVector3 to = bt(origin + dir * reach);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || cb.m_collisionObject == nullptr) {
        return std::nullopt;
    }
    auto* body = static_cast<const Impl::Body*>(cb.m_collisionObject->getUserPointer());
    Collider* col = body->collider.get();
    if (col == nullptr) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = col;
    hit.entity = &col->entity();
    hit.entityRef = Ref<Entity>(hit.entity);
    hit.tag = hit.entity->tag();
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.position = hit.entity->position();
    Vec3 n = fromBt(cb.m_hitNormalWorld);
    hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : Vec3(0.0f);
    return hit;
}

// ---- the field kind of a stored hit --------------------------------------------------------

void FieldCodec<std::optional<RaycastHit>>::read(const nlohmann::json& j,
                                                 std::optional<RaycastHit>& v, LoadContext& ctx) {
    if (!j.is_null()) {
        ctx.fail(kind(), j);
    }
    v.reset();
}

nlohmann::json FieldCodec<std::optional<RaycastHit>>::write(const std::optional<RaycastHit>& v) {
    if (!v) {
        return nullptr;
    }
    Entity* e = v->entityRef.get();
    return {{"entity", e != nullptr ? nlohmann::json(e->id()) : nlohmann::json()},
            {"tag", v->tag},
            {"point", FieldCodec<Vec3>::write(v->point)},
            {"distance", v->distance}};
}

}  // namespace gf
