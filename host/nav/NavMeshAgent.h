// NavMeshAgent: a navigation agent. Whoever moves the entity (the game's fighters) hands each
// frame's step to the agent with stepTo(). With `avoidance` off the agent takes the step at once,
// in a straight line; with it on, the agent is a member of the host's crowd (NavigationWorld),
// which bends the step around the other avoiding agents and moves the entity after frame step 5.
// An avoiding agent that is not asked to step stands still and the others walk around it.
// A disabled agent (Component::setEnabled) takes no part in the crowd and steps straight.
#pragma once

#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class NavigationWorld;

class NavMeshAgent : public Component {
  public:
    static void declare(TypeDecl<NavMeshAgent>& d);

    float speed = 3.5f;  // for destinations, which nothing gives yet; stepTo sets its own pace
    float stoppingDistance = 0.0f;
    bool avoidance = false;
    // Kept between the centres of two avoiding agents is the sum of their radii.
    float radius = 0.4f;
    // How many ways round the others the crowd tries for this agent: 0 to 3, Detour's own low,
    // medium, good and high sampling (11, 22, 45 and 66 velocities); others are clamped.
    int avoidanceQuality = kLowQuality;
    // How far ahead the agent looks for neighbours, in seconds of its walk (beyond the reach of
    // its own width): a neighbour further off cannot meet it sooner.
    float lookAhead = 1.0f;
    // How hard a walking agent is pushed away from the neighbours it knows (Detour's separation
    // weight, in units a second at a neighbour's own spot, falling to nothing at the edge of the
    // agent's neighbour range). The push bends the step, never lengthens it: a clump walking
    // the same way fans out into a front. 0 walks straight at what it was asked.
    float separation = 0.0f;
    static constexpr int kLowQuality = 0;
    static constexpr int kHighQuality = 3;

    void onCreate() override;

    // Moves the entity to `point` in this frame: a point within one frame's walk, which sets the
    // pace. Straight and at once, unless the agent avoids; then the crowd takes the step as its
    // desired velocity and places the entity after the frame's timed sequences. Resumes a
    // stopped agent.
    void stepTo(Vec3 point);
    // The same step, heading for `goal`: the crowd steers round every other agent but never
    // round the goal's own, nor pushes away from it, so a walk at an agent keeps its pace up
    // to the goal.
    void stepTo(Vec3 point, Entity& goal);
    // Stands still from now on: drops the step asked for in this frame, if the crowd has not
    // taken it yet. The next stepTo walks again.
    void stop();
    void resume() { stopped_ = false; }
    bool isStopped() const { return stopped_; }

  private:
    friend class NavigationWorld;
    bool stopped_ = false;
    bool inWorld_ = false;  // the host's crowd knows this agent
    bool stepping_ = false;
    Vec3 stepFrom_{0.0f};
    Vec3 stepTo_{0.0f};
    Ref<Entity> goal_;  // what this frame's step heads for, if anything
};

}  // namespace gf
