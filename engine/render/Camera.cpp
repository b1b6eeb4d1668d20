/*
 * Turns a camera's node pose and lens settings into matrices, screen points and rays. The
 * projection matrix, WorldToScreenPoint and ScreenPointToRay take their angle from
 * drawnFieldOfView, so what is drawn and what is aimed at agree on a portrait screen too.
 * ScreenToWorldPoint builds on ScreenPointToRay, and sizes come from the Screen of the engine the
 * camera belongs to.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"

namespace engine {

Camera* Camera::main() {
  if (!Engine::HasCurrent()) return nullptr;
  for (Camera* c : Engine::Current().liveComponents().items<Camera>()) {
    // The first match in the live list wins when several cameras are marked main.
    if (c->main_ && !c->destroyed() && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

int Camera::pixelWidth() const { return Screen::Of(sceneObject().engine()).width(); }
int Camera::pixelHeight() const { return Screen::Of(sceneObject().engine()).height(); }

float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::drawnFieldOfView(float aspect) const {
  const RenderModule* render = sceneObject().engine().GetModule<RenderModule>();
  if (!render || !render->settings().fitPortrait || aspect >= 1.0f) return fieldOfView_;
  const RenderSettings& s = render->settings();
  const float halfAcross = s.portraitMinHorizontalFieldOfView * Mathf::Deg2Rad * 0.5f;
  // With a 60 degree minimum across and an aspect of 0.5: tan(30) / 0.5 is 1.155, whose arctangent
  // doubled gives about 98 degrees. The cap then applies, but the result does not drop below
  // fieldOfView_.
  const float wanted = 2 * std::atan(std::tan(halfAcross) / aspect) / Mathf::Deg2Rad;
  return std::max(fieldOfView_, std::min(wanted, s.portraitMaxFieldOfView));
}

Mat4 Camera::worldToCameraMatrix() const { return Mat4::View(node().position(), node().rotation()); }

Mat4 Camera::projectionMatrix() const {
  return Mat4::Perspective(drawnFieldOfView(aspect()), aspect(), nearClipPlane_, farClipPlane_);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Quat q = node().rotation();
  const Vec3 d = world - node().position();
  const Vec3 local{Vec3::Dot(d, q * Vec3::right()), Vec3::Dot(d, q * Vec3::up()), Vec3::Dot(d, q * Vec3::forward())};
  const float f = 1.0f / std::tan(drawnFieldOfView(aspect()) * Mathf::Deg2Rad * 0.5f);
  const float z = local.z;
  // Behind the camera the divisor stays negative and mirrors x and y, so callers must look at the
  // returned z.
  const float w = std::fabs(z) > 1e-6f ? z : 1e-6f;
  const float ndcX = local.x * f / aspect() / w;
  const float ndcY = local.y * f / w;
  return {(ndcX + 1) * 0.5f * static_cast<float>(pixelWidth()), (ndcY + 1) * 0.5f * static_cast<float>(pixelHeight()),
          z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const ScreenRay r = ScreenPointToRay(screen);
  // z is the distance along the camera's forward axis, not along the ray.
  const float along = Vec3::Dot(r.direction, node().rotation() * Vec3::forward());
  // Measured from the node, since r.origin already lies on the near plane.
  return node().position() + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

ScreenRay Camera::ScreenPointToRay(const Vec3& screen) const {
  const float f = 1.0f / std::tan(drawnFieldOfView(aspect()) * Mathf::Deg2Rad * 0.5f);
  const float ndcX = screen.x / static_cast<float>(std::max(1, pixelWidth())) * 2 - 1;
  const float ndcY = screen.y / static_cast<float>(std::max(1, pixelHeight())) * 2 - 1;
  const Vec3 local{ndcX * aspect() / f, ndcY / f, 1};
  const Quat q = node().rotation();
  const Vec3 origin = node().position();
  // Starts on the near plane, as a ray cast through the view should.
  const Vec3 dir = (q * local).normalized();
  // The unnormalized vector has a forward part of 1, so scaling it by nearClipPlane_ lands on the
  // plane.
  return {origin + (q * local) * nearClipPlane_, dir};
}

}  // namespace engine
