// The orbit camera: keeps its entity on a sphere around a target, turned by dragging the primary
// pointer and zoomed by the scroll wheel, easing its position toward the orbit point every frame.
#pragma once

#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Robot_CameraControll : public Component {
  public:
    static void declare(TypeDecl<Robot_CameraControll>& d);

    void onStart() override;
    void onUpdate() override;

    // Yaw and pitch in degrees, each in [0, 360), of `q` read as roll about the forward axis,
    // then pitch about the sideways axis, then yaw about the vertical axis.
    static Vec2 yawPitchOf(Quat q);
    // The rotation with that pitch and yaw (degrees) and no roll.
    static Quat orbitRotation(float pitch, float yaw);

    Ref<Entity> target;
    Ref<Entity> cam;  // only has to be there: the camera stands still without it
    float distance = 10.0f;
    int cameraSpeed = 5;

  private:
    float xSpeed = 175.0f;
    float ySpeed = 75.0f;
    int yMinLimit = 20;
    int yMaxLimit = 80;

  public:
    int minDistance = 5;
    int maxDistance = 20;

  private:
    float x = 0.0f;
    float y = 0.0f;

    // Wraps once past a full turn either way, then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);
};

}  // namespace gf
