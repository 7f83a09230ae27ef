// The 3D collision world on Bullet (collision detection only). Colliders are mirrored lazily:
// each query walks the host's colliders, creates or reshapes their objects, moves them to the
// entity's placement, and takes out those that are inactive or gone.
#include "host/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "host/BoxCollider.h"
#include "host/CapsuleCollider.h"
#include "host/Entity.h"
#include "host/Host.h"
#include "host/SphereCollider.h"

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
    // The axis stays 1 for boxes and spheres, so it cannot make two of their keys differ.
    ColliderShape kind = ColliderShape::Box;
    Vec3 a{0.0f};  // box: half extents; sphere: (radius); capsule: (radius, cylinder height)
    int axis = 1;
    bool operator==(const ShapeKey&) const = default;
};

// The columns of the matrix are the scaled axes, so their lengths give the scale whatever the
// rotation. The sign is lost: a mirrored axis reads as positive.
Vec3 lossyScale(const glm::mat4& m) {
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

// Gives the library a finite size above zero: -0.5 becomes 0.5, while zero, NaN and infinity
// become 0.0001.
float positive(float v) {
    return std::isfinite(v) ? std::max(std::abs(v), 1e-4f) : 1e-4f;
}

// Folds the entity's scale into the dimensions, so a change of scale alters the key and makes
// sync() rebuild the shape. The casts rely on shape() naming the collider's real class.
ShapeKey keyFor(const Collider& c, Vec3 scale) {
    ShapeKey k;
    k.kind = c.shape();
    switch (k.kind) {
        case ColliderShape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            Vec3 s = b.size * scale * 0.5f;
            k.a = Vec3(positive(s.x), positive(s.y), positive(s.z));
            break;
        }
        case ColliderShape::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            k.a = Vec3(positive(s.radius * std::max({scale.x, scale.y, scale.z})), 0.0f, 0.0f);
            break;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.axis = std::clamp(cap.direction, 0, 2);
            // With radius 0.5, height 2, direction 1 and scale (1, 2, 3), along is 2 and across is
            // 3. That gives r = 1.5 and h = 4 - 3 = 1, a capsule 4 units tall in total.
            float along = scale[k.axis];
            float across = std::max(scale[(k.axis + 1) % 3], scale[(k.axis + 2) % 3]);
            float r = positive(cap.radius * across);
            // The field's height includes both caps; the library wants the straight part only.
            float h = std::max(0.0f, cap.height * along - 2.0f * r);
            // A capsule shorter than its two caps gets h = 0 and becomes a sphere of radius r.
            k.a = Vec3(r, std::isfinite(h) ? h : 0.0f, 0.0f);
            break;
        }
    }
    return k;
}

// The library has one capsule class per axis; the plain one stands along y.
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
        // Declared before the object that points at it, so the object is destroyed first.
        std::unique_ptr<btCollisionShape> shape;
        btCollisionObject object;
        bool inWorld = false;
        // Number of the last sync() pass that met this collider; an older number marks the body
        // for removal.
        std::uint64_t seen = 0;
    };

    // The order matters: the dispatcher uses the config, and the world uses all three members
    // above it, so each must be built before its user and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unordered_map<const Collider*, std::unique_ptr<Body>> bodies;
    std::uint64_t pass = 0;

    // The world holds plain pointers to the objects, so they must leave it before the bodies are
    // freed.
    ~Impl() {
        for (auto& [c, b] : bodies) {
            take(*b);
        }
    }
    void take(Body& b) {
        if (b.inWorld) {
            world.removeCollisionObject(&b.object);
            b.inWorld = false;
        }
    }
    // The pointer serves only as a map key here and is not dereferenced. The body must leave the
    // world before the map entry frees it.
    void erase(const Collider* c) {
        auto it = bodies.find(c);
        if (it != bodies.end()) {
            take(*it->second);
            bodies.erase(it);
        }
    }
};

PhysicsWorld::PhysicsWorld(Host& host) : host_(host), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

// Throws instead of returning null, so callers can use the reference without a check.
PhysicsWorld& PhysicsWorld::of(Host& host) {
    auto* w = host.service<PhysicsWorld>();
    if (w == nullptr) {
        throw std::logic_error("physics: the host has no PhysicsWorld service");
    }
    return *w;
}

// Counts what is in the library's world now. Inactive colliders are left out, and changes since
// the last sync() show up only after the next one.
std::size_t PhysicsWorld::objectCount() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

// Must run while c is still a whole Collider: from a base class destructor the cast would give
// null and the body would stay until the next sync().
void PhysicsWorld::onComponentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        impl_->erase(col);
    }
}

// Two steps: stamp and update a body for each attached collider, then sweep out the bodies without
// the current stamp. Queries must call this first, since moving an entity does not itself touch
// the library's world.
void PhysicsWorld::sync() {
    Impl& im = *impl_;
    std::uint64_t pass = ++im.pass;
    for (Collider* c : host_.componentsOfType<Collider>()) {
        if (!c->attached()) {
            continue;
        }
        auto& slot = im.bodies[c];
        // The map is keyed by address, so a new collider may land on the key of a destroyed one.
        // The Ref tells them apart, because it no longer yields the old object.
        if (!slot || slot->collider.get() != c) {
            if (slot) {
                im.take(*slot);  // an old body left at a reused address
            }
            slot = std::make_unique<Impl::Body>();
            slot->collider = Ref<Collider>(c);
            slot->raw = c;
            // raycast() gets from a hit object back to its Body through this pointer. The Body
            // sits on the heap, so its address holds when the map grows.
            slot->object.setUserPointer(slot.get());
        }
        Impl::Body& b = *slot;
        // Stamped before the active check, so a disabled collider keeps its body and shape for
        // when it is enabled again and is merely out of the world.
        b.seen = pass;
        bool active = c->isActiveAndEnabled();
        if (!active) {
            im.take(b);
            continue;
        }
        glm::mat4 m = c->entity().worldMatrix();
        ShapeKey key = keyFor(*c, lossyScale(m));
        if (!b.shape || !(key == b.key)) {
            // Taken out before the old shape is freed; the block below adds the object again with
            // its new shape.
            im.take(b);
            b.shape = makeShape(key);
            b.key = key;
            b.object.setCollisionShape(b.shape.get());
        }
        Quat q = glm::normalize(c->entity().rotation());
        // The center goes through the full matrix and so is scaled too. The shape already has the
        // scale in its dimensions, so the transform carries just rotation and origin.
        Vec3 origin = Vec3(m * Vec4(c->localCenter(), 1.0f));
        btTransform t;
        t.setOrigin(bt(origin));
        t.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
        b.object.setWorldTransform(t);
        if (!b.inWorld) {
            im.world.addCollisionObject(&b.object);
            b.inWorld = true;
        }
    }
    for (auto it = im.bodies.begin(); it != im.bodies.end();) {
        // Catches colliders that the host no longer lists, that are detached, or whose Ref reads
        // as none.
        if (it->second->seen != pass || !it->second->collider) {
            im.take(*it->second);
            it = im.bodies.erase(it);
        } else {
            ++it;
        }
    }
    // Setting a transform does not move the object's bounds in the broadphase; without this, rays
    // would be tested against old positions.
    im.world.updateAabbs();
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction) {
    float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length is refused along with a zero one.
    if (!(len > 1e-12f) || !std::isfinite(len) || !std::isfinite(glm::length(origin))) {
        return std::nullopt;
    }
    Vec3 dir = direction / len;
    sync();
    // No length limit: a ray that leaves the bounds of every collider can meet nothing more, so
    // it ends just past the farthest corner of those bounds. This keeps hit points precise.
    float reach = 0.0f;
    for (const auto& [c, b] : impl_->bodies) {
        if (!b->inWorld) {
            continue;
        }
        btVector3 lo;
        btVector3 hi;
        b->object.getCollisionShape()->getAabb(b->object.getWorldTransform(), lo, hi);
        // Takes the larger distance per axis. From the origin, bounds (2, -1, -1) to (4, 1, 1)
        // give (4, 1, 1), so reach is about 4.24 before the extra unit.
        Vec3 far = glm::max(glm::abs(fromBt(lo) - origin), glm::abs(fromBt(hi) - origin));
        reach = std::max(reach, glm::length(far));
    }
    // Still zero when no collider is in the world.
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
    // The library reports the hit as a fraction of the segment. Since dir has unit length, the
    // fraction times reach is the distance in world units.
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
    // Null is the one accepted value: a stored hit can be written out but not loaded back.
    if (!j.is_null()) {
        ctx.fail(kind(), j);
    }
    v.reset();
}

nlohmann::json FieldCodec<std::optional<RaycastHit>>::write(const std::optional<RaycastHit>& v) {
    if (!v) {
        return nullptr;
    }
    // Goes through the Ref rather than the plain entity pointer, since the entity may have been
    // destroyed after the hit was stored; its id is then written as null.
    Entity* e = v->entityRef.get();
    return {{"entity", e != nullptr ? nlohmann::json(e->id()) : nlohmann::json()},
            {"tag", v->tag},
            {"point", FieldCodec<Vec3>::write(v->point)},
            {"distance", v->distance}};
}

}  // namespace gf
