// The 2D trigger world on Box2D 2.4. Every collider is a sensor fixture on its own dynamic body
// with no gravity and sleeping off (the library reports nothing between two static or sleeping
// bodies); bodies are placed where their entities are, so the library never moves anything.
// Begin contacts are collected during the step and delivered after it.
#include "host/physics/Physics2DWorld.h"

#include <box2d/box2d.h>

#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/physics/BoxCollider2D.h"
#include "host/physics/CircleCollider2D.h"
#include "host/physics/Rigidbody2D.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace gf {

namespace {

// Holds what a fixture is built from, with scale already applied, so sync() can tell by one
// comparison whether the fixture must be rebuilt. Position and angle are left out because they
// belong to the body and change without a rebuild.
struct Shape2DKey {
    Collider2DShape kind = Collider2DShape::Box;
    Vec2 size{0.0f};  // box: half extents; circle: (radius, 0)
    Vec2 offset{0.0f};
    bool operator==(const Shape2DKey&) const = default;
};

// Drops the sign and keeps the result at 0.0001 or more: -2 gives 2, while 0, NaN and infinity all
// give 0.0001.
float positiveSize(float v) {
    return std::isfinite(v) ? std::max(std::abs(v), 1e-4f) : 1e-4f;
}
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Expects a unit quaternion. A quarter turn about z has w = z = 0.7071, which gives atan2(1, 0),
// or half of pi.
float angleAboutZ(Quat q) {
    return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

// The casts rely on shape() naming the real class. A box of size (2, 1) at scale (3, 2) gets half
// extents (3, 1).
Shape2DKey keyFor(const Collider2D& c, Vec2 scale) {
    Shape2DKey k;
    k.kind = c.shape();
    // The offset goes into the fixture in body space, so it turns with the body; placement()
    // leaves it out.
    k.offset = finite(c.offset) ? c.offset * scale : Vec2(0.0f);
    if (k.kind == Collider2DShape::Box) {
        Vec2 s = static_cast<const BoxCollider2D&>(c).size * scale * 0.5f;
        k.size = Vec2(positiveSize(s.x), positiveSize(s.y));
    } else {
        // A circle cannot stretch into an ellipse, so the larger scale wins: radius 0.5 at scale
        // (2, 3) becomes 1.5.
        float r = static_cast<const CircleCollider2D&>(c).radius * std::max(scale.x, scale.y);
        k.size = Vec2(positiveSize(r), 0.0f);
    }
    return k;
}

}  // namespace

// The world owns the Box2D bodies and fixtures; Body records only point at them. Each record is
// allocated on its own because Box2D user data holds its address, which must stay the same when
// the map rehashes.
struct Physics2DWorld::Impl : b2ContactListener {
    struct Body {
        Ref<Collider2D> collider;
        b2Body* body = nullptr;
        b2Fixture* fixture = nullptr;
        Shape2DKey key;
        bool hasKey = false;
        // The number of the last sync() pass that met this collider; an older number marks the
        // record for removal.
        std::uint64_t seen = 0;
    };

    b2World world{b2Vec2(0.0f, 0.0f)};
    std::unordered_map<const Collider2D*, std::unique_ptr<Body>> bodies;
    // Pairs wait here from the step until deliver(). They are references because a hook run for
    // one pair may destroy a collider named in a later one.
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> begun;
    std::uint64_t pass = 0;

    Impl() { world.SetContactListener(this); }
    ~Impl() override { world.SetContactListener(nullptr); }

    // Only collects: the world must not change while the library walks its contacts.
    void BeginContact(b2Contact* contact) override {
        // The pointer is the Body record that reshape() stored in the fixture. Whether either side
        // is a trigger is decided later, in deliver().
        auto* a = reinterpret_cast<Body*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Body*>(contact->GetFixtureB()->GetUserData().pointer);
        if (a != nullptr && b != nullptr) {
            begun.emplace_back(a->collider, b->collider);
        }
    }

    void erase(const Collider2D* c) {
        auto it = bodies.find(c);
        if (it != bodies.end()) {
            world.DestroyBody(it->second->body);
            bodies.erase(it);
        }
    }

    Body& bodyFor(Collider2D& c) {
        auto& slot = bodies[&c];
        // The map is keyed by address, so a new collider can land on the key of a dead one; the
        // reference tells them apart.
        if (slot && slot->collider.get() != &c) {
            world.DestroyBody(slot->body);  // an old body left at a reused address
            slot.reset();
        }
        if (!slot) {
            slot = std::make_unique<Body>();
            slot->collider = Ref<Collider2D>(&c);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.gravityScale = 0.0f;
            def.fixedRotation = true;
            def.allowSleep = false;
            def.awake = true;
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(slot.get());
            slot->body = world.CreateBody(&def);
        }
        return *slot;
    }

    // Destroying a fixture also ends its contacts, so a rebuilt one reports a lasting overlap as a
    // new begin. For that reason sync() calls this only when the key has changed.
    void reshape(Body& b, const Shape2DKey& key) {
        if (b.fixture != nullptr) {
            b.body->DestroyFixture(b.fixture);
            b.fixture = nullptr;
        }
        b2FixtureDef def;
        def.isSensor = true;
        def.density = 1.0f;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
        // CreateFixture clones the shape, so these locals may go out of scope afterwards.
        b2PolygonShape box;
        b2CircleShape circle;
        if (key.kind == Collider2DShape::Box) {
            box.SetAsBox(key.size.x, key.size.y, b2Vec2(key.offset.x, key.offset.y), 0.0f);
            def.shape = &box;
        } else {
            circle.m_radius = key.size.x;
            circle.m_p.Set(key.offset.x, key.offset.y);
            def.shape = &circle;
        }
        b.fixture = b.body->CreateFixture(&def);
        b.key = key;
        b.hasKey = true;
    }
};

Physics2DWorld::Physics2DWorld(Host& host) : host_(host), impl_(std::make_unique<Impl>()) {}

Physics2DWorld::~Physics2DWorld() = default;

void Physics2DWorld::onComponentDestroyed(Component& c) {
    if (c.objectType().isA(objectTypeOf<Collider2D>())) {
        impl_->erase(static_cast<Collider2D*>(&c));
    }
}

// A fresh world: the old one frees its bodies together.
void Physics2DWorld::onHostTeardown(Host&) {
    impl_ = std::make_unique<Impl>();
}

// The order matters: entities move first, sync() copies their new places to the bodies, the step
// finds contacts there, and hooks run once the world is unlocked again.
void Physics2DWorld::onContacts(Host& host) {
    float dt = std::max(host.deltaTime(), 0.0f);
    moveBodies(dt);
    sync();
    // A step of zero time still runs Box2D's contact update. The 8 and 3 are its velocity and
    // position iterations.
    impl_->world.Step(std::isfinite(dt) ? dt : 0.0f, 8, 3);
    deliver();
}

void Physics2DWorld::moveBodies(float dt) {
    for (Rigidbody2D* rb : host_.componentsOfType<Rigidbody2D>()) {
        if (!rb->attached() || !rb->isActiveAndEnabled() || rb->bodyType == BodyType2D::Static ||
            !finite(rb->velocity) || rb->velocity == Vec2(0.0f)) {
            continue;
        }
        // The entity is moved, not the Box2D body: velocity (3, 0) over 0.02 s adds 0.06 to x and
        // leaves z alone.
        Vec2 step = rb->velocity * dt;
        Entity& e = rb->entity();
        if (auto* rt = e.getComponent<RectTransform>()) {
            rt->anchoredPosition += step;
        } else {
            e.setPosition(e.position() + Vec3(step, 0.0f));
        }
    }
}

void Physics2DWorld::sync() {
    Impl& im = *impl_;
    std::uint64_t pass = ++im.pass;
    for (Collider2D* c : host_.componentsOfType<Collider2D>()) {
        if (!c->attached()) {
            continue;
        }
        Impl::Body& b = im.bodyFor(*c);
        // Stamped before the activity check, so an inactive collider keeps its body, merely
        // disabled, instead of losing it in the sweep below.
        b.seen = pass;
        bool active = c->isActiveAndEnabled();
        if (b.body->IsEnabled() != active) {
            b.body->SetEnabled(active);
        }
        if (!active) {
            continue;
        }
        glm::mat4 m = c->entity().worldMatrix();
        // The lengths of the first two matrix columns are the world scale along x and y; being
        // lengths, they lose any mirroring sign.
        Vec2 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])));
        if (c->entity().getComponent<RectTransform>() != nullptr) {
            // A UI element's size is in its canvas's reference pixels and the canvas draws it
            // scaled to the screen; the collider must cover the rectangle the player sees.
            scale *= Canvas::scaleOf(c->entity());
        }
        Shape2DKey key = keyFor(*c, scale);
        if (!b.hasKey || !(key == b.key)) {
            im.reshape(b, key);
        }
        Vec2 p = c->placement();
        if (!finite(p)) {
            p = Vec2(0.0f);
        }
        // A UI element's collider stays aligned to the axes whatever its rotation.
        float angle = c->entity().getComponent<RectTransform>() != nullptr
                          ? 0.0f
                          : angleAboutZ(glm::normalize(c->entity().rotation()));
        const b2Vec2& now = b.body->GetPosition();
        if (now.x != p.x || now.y != p.y || b.body->GetAngle() != angle) {
            b.body->SetTransform(b2Vec2(p.x, p.y), angle);
        }
        b.body->SetAwake(true);
    }
    // Sweeps out records not stamped in this pass or whose collider is gone. The body is destroyed
    // first, while the record still holds its pointer.
    for (auto it = im.bodies.begin(); it != im.bodies.end();) {
        if (it->second->seen != pass || !it->second->collider) {
            im.world.DestroyBody(it->second->body);
            it = im.bodies.erase(it);
        } else {
            ++it;
        }
    }
}

void Physics2DWorld::deliver() {
    // Taken into a local list, so the loop below does not depend on impl_ while hooks run.
    auto begun = std::move(impl_->begun);
    impl_->begun.clear();
    // Each side's components get the other collider; hooks may destroy or create, so every
    // object is looked up again through its reference right before use.
    auto tell = [](Entity& e, Collider2D& other) {
        // A copy of the component list, since a hook may add or remove components and upset a walk
        // over the live one.
        std::vector<Ref<Component>> targets;
        for (const auto& c : e.components()) {
            targets.emplace_back(c.get());
        }
        Ref<Collider2D> otherRef(&other);
        for (const auto& t : targets) {
            Component* c = t.get();
            Collider2D* o = otherRef.get();
            if (c != nullptr && o != nullptr && c->created()) {
                c->onTriggerEnter2D(*o);
            }
        }
    };
    for (auto& [ra, rb] : begun) {
        Collider2D* a = ra.get();
        Collider2D* b = rb.get();
        if (a == nullptr || b == nullptr || (!a->isTrigger && !b->isTrigger) ||
            &a->entity() == &b->entity()) {
            continue;
        }
        // The entity that entered hears first, then the trigger's own entity.
        Collider2D* trigger = a->isTrigger ? a : b;
        // When both are triggers, a plays the trigger; each entity is still told once about the
        // other's collider.
        Collider2D* other = trigger == a ? b : a;
        Ref<Collider2D> triggerRef(trigger);
        Ref<Collider2D> otherRef(other);
        tell(other->entity(), *trigger);
        // The first round of hooks may have destroyed either collider, so both are fetched again,
        // and the second round is dropped if one is gone.
        trigger = triggerRef.get();
        other = otherRef.get();
        if (trigger != nullptr && other != nullptr) {
            tell(trigger->entity(), *other);
        }
    }
}

}  // namespace gf
