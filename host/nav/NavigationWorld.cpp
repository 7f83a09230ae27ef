// The crowd behind the navigation agents. Detour gets one square polygon as its mesh (the flat
// ground needs nothing that Recast's voxel build would add); DetourCrowd gets one agent per
// avoiding navigation agent and a velocity request per step. The crowd is made on the first
// avoiding agent and made again, larger, when more agents or a wider one must fit.
//
// Index: ground mesh; crowd agent parameters; members (join, leave, stand, step); the frame.
#include "host/nav/NavigationWorld.h"

#ifndef GEARFUSE_NO_CROWD
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourObstacleAvoidance.h>
#endif

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/ObjectTable.h"
#include "host/core/Ref.h"
#include "host/nav/NavMeshAgent.h"

namespace gf {

#ifdef GEARFUSE_NO_CROWD

// Built without Detour: the world covers no ground, so every agent takes its steps straight
// (NavMeshAgent::stepTo), as one with avoidance off does.
struct NavigationWorld::Impl {};

NavigationWorld::NavigationWorld() = default;
NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::add(NavMeshAgent& agent) {
    agent.inWorld_ = true;
}

bool NavigationWorld::covers(Vec3) {
    return false;
}

std::size_t NavigationWorld::crowdSize() const {
    return 0;
}

void NavigationWorld::onLateUpdate(Host&) {}

#else

namespace {

// An agent walks in the crowd only this far inside the ground's edge, so that the edge never
// holds back a step.
constexpr float kEdgeMargin = 128.0f;
constexpr float kMinRadius = 0.01f;
constexpr float kMaxRadius = 64.0f;
constexpr int kFirstCapacity = 64;
// Agents reach the pace they are asked for within a frame, as a straight step does.
constexpr float kAcceleration = 1000.0f;
// A standing agent is told of the neighbours within this much of touching it.
constexpr float kContactSlack = 0.1f;
constexpr float kMaxLookAhead = 10.0f;
constexpr float kMaxSeparation = 100.0f;
// A neighbour passed closer than this many times the two radii is a reason to sample.
constexpr float kClearance = 1.25f;
// Velocity sampling by quality: Detour's low, medium, good and high adaptive patterns (the
// agents' avoidanceQuality 0 to 3), then the finest one (110 velocities) that small crowds use.
struct SamplingPreset {
    unsigned char divs, rings, depth;
};
constexpr SamplingPreset kSampling[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}, {7, 3, 5}};
constexpr unsigned char kFineSlot = 4;
// Up to this many agents the crowd takes the finest care of each, as its cost is small: every
// walker samples finely with anybody within kFineQueryRadii radii. Beyond it, each agent's own
// avoidanceQuality and lookAhead set what it pays. A level holds a few dozen fighters.
constexpr int kFineCareAgents = 64;
constexpr float kFineQueryRadii = 12.0f;
constexpr float kPlacementReach[3] = {2.0f, 4.0f, 2.0f};
constexpr unsigned short kNoIndex = 0xffff;
// Local avoidance finds no way through a gap narrower than the agent, nor round a closed ring
// of standing agents. An agent that has made less than kBlockedShare of its steps for
// kSqueezeAfter seconds walks on with half its radius; held up kPushAfter seconds more, it steps
// straight through, as an agent without avoidance would. Both last until it stands still
// again: a walk always ends.
constexpr float kBlockedShare = 0.25f;
constexpr float kSqueezeAfter = 1.0f;
constexpr float kSqueezeRadius = 0.5f;
constexpr float kPushAfter = 3.0f;

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
struct PlannerDeleter {
    void operator()(dtObstacleAvoidanceQuery* q) const { dtFreeObstacleAvoidanceQuery(q); }
};
// The planner takes what dtCrowd's own would: every neighbour the crowd keeps, and a few edges.
constexpr int kPlannerSegments = 8;

// One square polygon at height 0, in Detour's cell units of 1 world unit.
std::unique_ptr<dtNavMesh, NavMeshDeleter> buildGround() {
    const float half = NavigationWorld::kGroundHalfSize;
    const auto side = static_cast<unsigned short>(2.0f * half);
    const unsigned short verts[] = {0, 0, 0, 0, 0, side, side, 0, side, side, 0, 0};
    const unsigned short polys[] = {0,        1,        2,        3,        kNoIndex, kNoIndex,
                                    kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex};
    const unsigned short flags[] = {1};
    const unsigned char areas[] = {0};

    dtNavMeshCreateParams p{};
    p.verts = verts;
    p.vertCount = 4;
    p.polys = polys;
    p.polyFlags = flags;
    p.polyAreas = areas;
    p.polyCount = 1;
    p.nvp = 6;
    p.bmin[0] = -half;
    p.bmin[1] = 0.0f;
    p.bmin[2] = -half;
    p.bmax[0] = half;
    p.bmax[1] = 1.0f;
    p.bmax[2] = half;
    p.walkableHeight = 2.0f;
    p.walkableRadius = 0.0f;
    p.walkableClimb = 0.5f;
    p.cs = 1.0f;
    p.ch = 1.0f;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        throw std::runtime_error("nav: the ground mesh could not be built");
    }
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        throw std::runtime_error("nav: the ground mesh could not be loaded");
    }
    return mesh;
}

float radiusOf(const NavMeshAgent& a) {
    return std::isfinite(a.radius) ? std::clamp(a.radius, kMinRadius, kMaxRadius) : 0.4f;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The crowd walks on the plane of height 0; the entities keep their own height.
void toCrowd(Vec3 p, float out[3]) {
    out[0] = p.x;
    out[1] = 0.0f;
    out[2] = p.z;
}

}  // namespace

struct NavigationWorld::Impl {
    struct Member {
        // The agent, read only while its handle still finds it in its table: the handle's
        // generation tells whether the agent is gone, so the pointer itself never needs a type
        // check. The late update looks it up once; nothing is destroyed before the frame ends.
        NavMeshAgent* agent = nullptr;
        const ObjectTable* table = nullptr;
        Handle handle{};
        NavMeshAgent* live = nullptr;  // the agent while alive, as found by this late update
        int index = -1;                // crowd agent, or -1 outside the crowd
        Vec3 placed{0.0f};             // where the crowd last left the entity
        Vec3 asked{0.0f};              // this frame's velocity as its owner asked for it
        const Entity* goal = nullptr;  // what this frame's step heads for
        enum class Way { Free, Squeezing, Pushing };
        float blocked = 0.0f;  // seconds of steps that hardly got anywhere
        Way way = Way::Free;   // until the agent stands
    };

    std::unique_ptr<dtNavMesh, NavMeshDeleter> ground;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    std::unique_ptr<dtObstacleAvoidanceQuery, PlannerDeleter> planner;
    // Per crowd agent index: whose agent it is, and the velocity it wants this frame once
    // spaced from its neighbours (what the others plan round).
    struct Slot {
        const Entity* entity = nullptr;
        float desired[3] = {0.0f, 0.0f, 0.0f};
    };
    std::vector<Slot> slots;
    int capacity = 0;
    float widest = 0.0f;
    bool fineCare = true;         // this frame's walkers are few enough for the finest sampling
    std::vector<Member> members;  // creation order
    std::size_t inCrowd = 0;

    // --- crowd agent parameters ---

    dtCrowdAgentParams paramsFor(const NavMeshAgent& a, Vec3 velocity, const Member& m) const {
        const float pace = glm::length(velocity);
        dtCrowdAgentParams p{};
        p.radius = radiusOf(a) * (m.way == Member::Way::Free ? 1.0f : kSqueezeRadius);
        p.height = 2.0f;
        p.maxAcceleration = kAcceleration;
        p.maxSpeed = pace;
        p.separationWeight = separationOf(a);
        p.queryFilterType = 0;
        if (fineCare) {
            // A few walkers: the finest sampling of every velocity with anybody in range.
            p.collisionQueryRange = p.radius * kFineQueryRadii;
            p.obstacleAvoidanceType = kFineSlot;
        } else {
            // A crowd: an agent is told of the neighbours it could meet within its look-ahead
            // (a standing one, which never samples, of those that touch it), as every agent
            // queries the crowd's neighbour grid in every update; it samples at its own quality.
            p.collisionQueryRange = p.radius + widest + kContactSlack + pace * lookAheadOf(a);
            p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(
                a.avoidanceQuality, NavMeshAgent::kLowQuality, NavMeshAgent::kHighQuality));
        }
        // Spacing and avoidance are worked out before the update (steer, plan), where a walker's
        // goal can be left out; the crowd then only walks, keeps bodies apart and holds the
        // agents to the ground.
        p.updateFlags = 0;
        p.pathOptimizationRange = p.collisionQueryRange;
        return p;
    }

    static float separationOf(const NavMeshAgent& a) {
        return std::isfinite(a.separation) ? std::clamp(a.separation, 0.0f, kMaxSeparation) : 0.0f;
    }

    static float lookAheadOf(const NavMeshAgent& a) {
        return std::isfinite(a.lookAhead) ? std::clamp(a.lookAhead, 0.0f, kMaxLookAhead) : 1.0f;
    }

    // The neighbour the crowd knows as the i-th of `ag`, unless it is gone or is `goal`'s.
    const dtCrowdAgent* neighbour(const dtCrowdAgent& ag, int i, const Entity* goal) const {
        const int idx = ag.neis[i].idx;
        const dtCrowdAgent* nb = crowd->getAgent(idx);
        if (nb == nullptr || !nb->active ||
            slots[static_cast<std::size_t>(idx)].entity == nullptr ||
            (goal != nullptr && slots[static_cast<std::size_t>(idx)].entity == goal)) {
            return nullptr;
        }
        return nb;
    }

    // Whether, walking at `velocity` while its neighbours keep theirs, the agent would come
    // closer to one of them (its goal aside) than kClearance times their radii within `horizon`
    // seconds.
    bool onCollisionCourse(const dtCrowdAgent& ag, const Entity* goal, Vec3 velocity, float radius,
                           float horizon) const {
        for (int i = 0; i < ag.nneis; ++i) {
            const dtCrowdAgent* nb = neighbour(ag, i, goal);
            if (nb == nullptr) {
                continue;
            }
            const Vec2 gap(nb->npos[0] - ag.npos[0], nb->npos[2] - ag.npos[2]);
            const Vec2 closing(velocity.x - nb->vel[0], velocity.z - nb->vel[2]);
            const float cc = glm::dot(closing, closing);
            const float t =
                cc > 0.0f ? std::clamp(glm::dot(gap, closing) / cc, 0.0f, horizon) : 0.0f;
            const Vec2 nearest = gap - closing * t;
            const float reach = kClearance * (radius + nb->params.radius);
            if (glm::dot(nearest, nearest) < reach * reach) {
                return true;
            }
        }
        return false;
    }

    void makeCrowd(int need, float radius) {
        if (!ground) {
            ground = buildGround();
        }
        capacity = std::max(kFirstCapacity, capacity);
        while (capacity < need) {
            capacity *= 2;
        }
        widest = std::max(widest, radius);
        crowd.reset(dtAllocCrowd());
        if (!crowd || !crowd->init(capacity, widest, ground.get())) {
            throw std::runtime_error("nav: the crowd could not be made");
        }
        if (!planner) {
            planner.reset(dtAllocObstacleAvoidanceQuery());
            if (!planner || !planner->init(DT_CROWDAGENT_MAX_NEIGHBOURS, kPlannerSegments)) {
                throw std::runtime_error("nav: the avoidance planner could not be made");
            }
        }
        slots.assign(static_cast<std::size_t>(capacity), Slot{});
        // Detour's own sampling presets, one slot per quality an agent may ask for, and the
        // finest sampling for small crowds.
        for (int q = 0; q <= kFineSlot; ++q) {
            dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(q);
            oa.velBias = 0.5f;
            oa.adaptiveDivs = kSampling[q].divs;
            oa.adaptiveRings = kSampling[q].rings;
            oa.adaptiveDepth = kSampling[q].depth;
            crowd->setObstacleAvoidanceParams(q, &oa);
        }
        for (Member& m : members) {
            m.index = -1;
        }
    }

    // --- members ---

    static bool joins(const NavMeshAgent& a) {
        return a.avoidance && a.isActiveAndEnabled() && covers(a.entity().position());
    }

    void leave(Member& m) {
        if (m.index >= 0 && crowd) {
            crowd->removeAgent(m.index);
            slots[static_cast<std::size_t>(m.index)] = Slot{};
        }
        m.index = -1;
    }

    // Puts the crowd agent where the entity stands, at rest.
    bool place(Member& m, Vec3 at) {
        float pos[3];
        toCrowd(at, pos);
        dtPolyRef ref = 0;
        float nearest[3];
        dtQueryFilter filter;
        const dtNavMeshQuery* query = crowd->getNavMeshQuery();
        if (dtStatusFailed(query->findNearestPoly(pos, kPlacementReach, &filter, &ref, nearest)) ||
            ref == 0) {
            return false;
        }
        dtCrowdAgent* ag = crowd->getEditableAgent(m.index);
        ag->corridor.reset(ref, pos);
        ag->boundary.reset();
        std::copy(pos, pos + 3, ag->npos);
        std::fill(ag->vel, ag->vel + 3, 0.0f);
        std::fill(ag->dvel, ag->dvel + 3, 0.0f);
        std::fill(ag->nvel, ag->nvel + 3, 0.0f);
        m.placed = at;
        return true;
    }

    void takeStepStraight(NavMeshAgent& a) {
        if (a.stepping_) {
            a.stepping_ = false;
            a.entity().setPosition(a.stepTo_);
        }
    }

    // Joins, leaves or brings up to date one member before the crowd update.
    void prepare(Member& m, float dt) {
        NavMeshAgent& a = *m.live;
        if (!a.stepping_) {
            m.blocked = 0.0f;
            m.way = Member::Way::Free;
        } else if (m.way == Member::Way::Pushing) {
            takeStepStraight(a);
        }
        const Vec3 at = a.entity().position();
        Vec3 velocity(0.0f);
        if (a.stepping_ && dt > 0.0f) {
            velocity = (a.stepTo_ - a.stepFrom_) / dt;
            velocity.y = 0.0f;
        }
        const float pace = finite(velocity) ? glm::length(velocity) : 0.0f;
        if (!(pace > 0.0f)) {
            velocity = Vec3(0.0f);
        }
        if (m.index < 0) {
            float pos[3];
            toCrowd(at, pos);
            const dtCrowdAgentParams params = paramsFor(a, velocity, m);
            m.index = crowd->addAgent(pos, &params);
            m.placed = at;
            if (m.index < 0 || crowd->getAgent(m.index)->state != DT_CROWDAGENT_STATE_WALKING) {
                leave(m);
                takeStepStraight(a);
                return;
            }
        } else {
            // Moved by somebody else since (a drag, a tile to settle on): stand it there anew.
            if ((at.x != m.placed.x || at.z != m.placed.z) && !place(m, at)) {
                leave(m);
                takeStepStraight(a);
                return;
            }
            const dtCrowdAgentParams params = paramsFor(a, velocity, m);
            crowd->updateAgentParameters(m.index, &params);
        }
        m.placed.y = at.y;
        m.asked = velocity;
        m.goal = a.stepping_ ? a.goal_.get() : nullptr;
        slots[static_cast<std::size_t>(m.index)].entity = &a.entity();
        standAside(m, a.stepping_);
    }

    // --- steer and plan: what the crowd would do itself, but blind to each walker's goal ---

    // The asked velocity pushed away from the neighbours (Detour's separation: each pushes with
    // weight x (1 - (distance / range)^2), the pushes averaged), cut back to the asked pace.
    void steer(const Member& m) {
        Slot& slot = slots[static_cast<std::size_t>(m.index)];
        Vec2 desired(m.asked.x, m.asked.z);
        const dtCrowdAgent& ag = *crowd->getAgent(m.index);
        const float weight = ag.params.separationWeight;
        const float pace = glm::length(desired);
        if (pace > 0.0f && weight > 0.0f) {
            const float range = ag.params.collisionQueryRange;
            Vec2 push(0.0f);
            float count = 0.0f;
            for (int i = 0; i < ag.nneis; ++i) {
                const dtCrowdAgent* nb = neighbour(ag, i, m.goal);
                if (nb == nullptr) {
                    continue;
                }
                const Vec2 away(ag.npos[0] - nb->npos[0], ag.npos[2] - nb->npos[2]);
                const float d2 = glm::dot(away, away);
                if (d2 < 1e-5f || d2 > range * range) {
                    continue;
                }
                const float d = std::sqrt(d2);
                push += away * (weight * (1.0f - d2 / (range * range)) / d);
                count += 1.0f;
            }
            if (count > 0.0f) {
                desired += push / count;
                const float length = glm::length(desired);
                if (length > pace) {
                    desired *= pace / length;
                }
            }
        }
        slot.desired[0] = desired.x;
        slot.desired[1] = 0.0f;
        slot.desired[2] = desired.y;
    }

    // The velocity the walker takes: its desired one, or, with company that may be in the way,
    // the one Detour's sampling finds round them (the goal is no obstacle).
    void plan(const Member& m) {
        const NavMeshAgent& a = *m.live;
        const Slot& slot = slots[static_cast<std::size_t>(m.index)];
        float velocity[3] = {slot.desired[0], 0.0f, slot.desired[2]};
        const float pace = glm::length(m.asked);
        const dtCrowdAgent& ag = *crowd->getAgent(m.index);
        bool company = false;
        if (pace > 0.0f && fineCare) {
            for (int i = 0; i < ag.nneis && !company; ++i) {
                company = neighbour(ag, i, m.goal) != nullptr;
            }
        } else if (pace > 0.0f) {
            company = onCollisionCourse(ag, m.goal, m.asked, ag.params.radius, lookAheadOf(a));
        }
        if (company) {
            planner->reset();
            for (int i = 0; i < ag.nneis; ++i) {
                if (const dtCrowdAgent* nb = neighbour(ag, i, m.goal)) {
                    const Slot& other = slots[static_cast<std::size_t>(ag.neis[i].idx)];
                    planner->addCircle(nb->npos, nb->params.radius, nb->vel, other.desired);
                }
            }
            for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
                const float* edge = ag.boundary.getSegment(j);
                if (dtTriArea2D(ag.npos, edge, edge + 3) >= 0.0f) {
                    planner->addSegment(edge, edge + 3);
                }
            }
            float chosen[3];
            planner->sampleVelocityAdaptive(
                ag.npos, ag.params.radius, pace, ag.vel, slot.desired, chosen,
                crowd->getObstacleAvoidanceParams(ag.params.obstacleAvoidanceType), nullptr);
            std::copy(chosen, chosen + 3, velocity);
        }
        crowd->requestMoveVelocity(m.index, velocity);
    }

    // In a crowd, a standing agent sits the update out: it stays in the neighbour grid, so the
    // walkers still see it and walk round it, but it neither looks for neighbours nor moves, as
    // it would only be put back where its entity stands. It stands at rest, and as its neighbours
    // would be stale when it walks again, it forgets them and learns them anew in that update.
    void standAside(Member& m, bool walking) {
        dtCrowdAgent* ag = crowd->getEditableAgent(m.index);
        if (walking || fineCare) {
            ag->state = DT_CROWDAGENT_STATE_WALKING;
            return;
        }
        if (ag->state == DT_CROWDAGENT_STATE_WALKING) {
            ag->state = DT_CROWDAGENT_STATE_INVALID;
            ag->nneis = 0;
            // Its last walking velocity would stay, and walkers would dodge where it no longer
            // goes.
            std::fill(ag->vel, ag->vel + 3, 0.0f);
            std::fill(ag->dvel, ag->dvel + 3, 0.0f);
            std::fill(ag->nvel, ag->nvel + 3, 0.0f);
        }
    }

    // After the crowd update: steppers go where the crowd put them, the others stay put.
    void finish(Member& m, float dt) {
        if (m.index < 0) {
            return;
        }
        NavMeshAgent& a = *m.live;
        const dtCrowdAgent* ag = crowd->getAgent(m.index);
        if (!a.stepping_) {
            // A standing agent may have been pushed aside inside the crowd; it stays where its
            // entity is.
            if (ag->npos[0] != m.placed.x || ag->npos[2] != m.placed.z) {
                place(m, m.placed);
            }
            return;
        }
        a.stepping_ = false;
        Entity& e = a.entity();
        const Vec3 from = m.placed;
        e.setPosition(Vec3(ag->npos[0], a.stepTo_.y, ag->npos[2]));
        m.placed = e.position();
        noteProgress(m, m.placed - from, a.stepTo_ - a.stepFrom_, dt);
    }

    static void noteProgress(Member& m, Vec3 moved, Vec3 asked, float dt) {
        moved.y = 0.0f;
        asked.y = 0.0f;
        const float askedLength = glm::length(asked);
        if (!(askedLength > 0.0f)) {
            return;
        }
        if (glm::dot(moved, asked) / askedLength >= kBlockedShare * askedLength) {
            m.blocked = 0.0f;
            return;
        }
        m.blocked += dt;
        if (m.way == Member::Way::Free && m.blocked >= kSqueezeAfter) {
            m.way = Member::Way::Squeezing;
            m.blocked = 0.0f;
        } else if (m.way == Member::Way::Squeezing && m.blocked >= kPushAfter) {
            m.way = Member::Way::Pushing;
        }
    }
};

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {}
NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::add(NavMeshAgent& agent) {
    if (agent.inWorld_) {
        return;
    }
    agent.inWorld_ = true;
    Impl::Member m;
    m.agent = &agent;
    m.table = agent.table();
    m.handle = agent.handle();
    impl_->members.push_back(m);
}

bool NavigationWorld::covers(Vec3 p) {
    const float reach = kGroundHalfSize - kEdgeMargin;
    return std::abs(p.x) <= reach && std::abs(p.z) <= reach;  // false for NaN too
}

std::size_t NavigationWorld::crowdSize() const {
    return impl_->inCrowd;
}

void NavigationWorld::onLateUpdate(Host& host) {
    Impl& w = *impl_;
    if (w.members.empty()) {
        return;
    }
    // Destroyed agents leave; their crowd slots are free again.
    std::erase_if(w.members, [&](Impl::Member& m) {
        m.live = m.table != nullptr && m.table->get(m.handle) != nullptr ? m.agent : nullptr;
        if (m.live != nullptr) {
            return false;
        }
        w.leave(m);
        return true;
    });

    int need = 0;
    float widest = 0.0f;
    int walkers = 0;
    for (Impl::Member& m : w.members) {
        NavMeshAgent& a = *m.live;
        if (Impl::joins(a)) {
            ++need;
            widest = std::max(widest, radiusOf(a));
            walkers += a.stepping_ ? 1 : 0;
        } else {
            w.leave(m);
            w.takeStepStraight(a);
        }
    }
    w.inCrowd = static_cast<std::size_t>(need);
    if (need == 0) {
        return;
    }
    if (!w.crowd || need > w.capacity || widest > w.widest) {
        w.makeCrowd(need, widest);
    }
    const float dt = host.deltaTime();
    w.fineCare = need <= kFineCareAgents;
    for (Impl::Member& m : w.members) {
        if (Impl::joins(*m.live)) {
            w.prepare(m, dt);
        }
    }
    // Every walker's spaced velocity first, as the others plan round it.
    for (Impl::Member& m : w.members) {
        if (m.index >= 0) {
            w.steer(m);
        }
    }
    for (Impl::Member& m : w.members) {
        if (m.index >= 0) {
            w.plan(m);
        }
    }
    if (walkers > 0 && dt > 0.0f) {
        w.crowd->update(dt, nullptr);
    }
    for (Impl::Member& m : w.members) {
        w.finish(m, dt);
    }
}

#endif  // GEARFUSE_NO_CROWD

}  // namespace gf
