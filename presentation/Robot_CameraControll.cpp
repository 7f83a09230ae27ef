// The orbit camera's first-frame angles and its per-frame zoom, turn, clamp and easing.
#include "presentation/Robot_CameraControll.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_access.hpp>

#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/physics/Rigidbody.h"

namespace gf {

namespace {

// The factor on pointer motion is fixed, not the frame time: a drag turns as far whatever the frame
// rate.
constexpr float kTurnFactor = 0.02f;

float wrapDegrees(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0.0f) {
        w += 360.0f;
    }
    return w >= 360.0f ? 0.0f : w;
}

// Low bound first, then high: defined (high wins) even when a scene gives min above max.
float clampTo(float v, float low, float high) {
    return std::min(std::max(v, low), high);
}

}  // namespace

void Robot_CameraControll::declare(TypeDecl<Robot_CameraControll>& d) {
    d.field("target", &Robot_CameraControll::target);
    d.field("cam", &Robot_CameraControll::cam);
    d.field("distance", &Robot_CameraControll::distance);
    d.field("cameraSpeed", &Robot_CameraControll::cameraSpeed);
    d.field("xSpeed", &Robot_CameraControll::xSpeed);
    d.field("ySpeed", &Robot_CameraControll::ySpeed);
    d.field("yMinLimit", &Robot_CameraControll::yMinLimit);
    d.field("yMaxLimit", &Robot_CameraControll::yMaxLimit);
    d.field("minDistance", &Robot_CameraControll::minDistance);
    d.field("maxDistance", &Robot_CameraControll::maxDistance);
    d.field("x", &Robot_CameraControll::x);
    d.field("y", &Robot_CameraControll::y);
}

Vec2 Robot_CameraControll::yawPitchOf(Quat q) {
    // Columns of the rotation matrix R = Ryaw * Rpitch * Rroll; m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
    } else {
        // Looking straight up or down: roll and yaw turn about the same axis; give it all to yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(glm::degrees(yaw)), wrapDegrees(glm::degrees(pitch))};
}

Quat Robot_CameraControll::orbitRotation(float pitch, float yaw) {
    const Quat qYaw = glm::angleAxis(glm::radians(yaw), Vec3(0.0f, 1.0f, 0.0f));
    const Quat qPitch = glm::angleAxis(glm::radians(pitch), Vec3(1.0f, 0.0f, 0.0f));
    return qYaw * qPitch;
}

float Robot_CameraControll::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) {
        angle += 360.0f;
    }
    if (angle > 360.0f) {
        angle -= 360.0f;
    }
    return clampTo(angle, min, max);
}

void Robot_CameraControll::onStart() {
    const Vec2 angles = yawPitchOf(entity().rotation());
    x = angles.x;
    y = angles.y;
    if (auto* body = entity().getComponent<Rigidbody>()) {
        body->freezeRotation = true;
    }
}

void Robot_CameraControll::onUpdate() {
    if (!target || !cam) {
        return;
    }
    const Input& input = host().input();

    distance -= input.axis("Mouse ScrollWheel") * distance;
    distance = clampTo(distance, static_cast<float>(minDistance), static_cast<float>(maxDistance));

    if (input.pointerDown()) {
        x += input.axis("Mouse X") * xSpeed * kTurnFactor;
        y -= input.axis("Mouse Y") * ySpeed * kTurnFactor;
    }
    y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

    const Quat q = orbitRotation(y, x);
    // The offset alone is turned, then moved to the target: the sphere is centred on the target
    // wherever it stands.
    const Vec3 p = target->position() + q * Vec3(0.0f, 0.0f, -distance);

    const float f = clampTo(static_cast<float>(cameraSpeed) * host().deltaTime(), 0.0f, 1.0f);
    const Vec3 c = entity().position();
    entity().setPosition(c + (p - c) * f);
    entity().setRotation(q);
}

}  // namespace gf
