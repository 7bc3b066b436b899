/*
 * Answers permission and presence questions for a camera from values set by hand. The first
 * requestAccess while the status is NotDetermined turns the preset answer into the standing
 * decision, and later requests repeat it. One mutex guards the state; the handler is queued after
 * it is released, so it may call the camera again.
 */
#include "kits/Camera.h"

#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"

namespace kits {

std::shared_ptr<Camera> Camera::shared() { return SharedKit<Camera, LocalCamera>::get(); }
void Camera::setShared(std::shared_ptr<Camera> camera) { SharedKit<Camera, LocalCamera>::set(std::move(camera)); }

void LocalCamera::setAuthorizationStatus(AuthorizationStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void LocalCamera::setUserAnswer(bool granted) {
  std::lock_guard lock(mutex_);
  answer_ = granted;
}

void LocalCamera::setCameraAvailable(bool available) {
  std::lock_guard lock(mutex_);
  available_ = available;
}

int LocalCamera::timesAsked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

AuthorizationStatus LocalCamera::authorizationStatus() {
  std::lock_guard lock(mutex_);
  return status_;
}

void LocalCamera::requestAccess(AccessHandler handler) {
  bool granted;
  {
    std::lock_guard lock(mutex_);
    if (status_ == AuthorizationStatus::NotDetermined) {
      ++asked_;
      // The decision stands from the moment the user answers.
      status_ = answer_ ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    }
    // Restricted and Denied both answer false, and neither raises the asked count.
    granted = status_ == AuthorizationStatus::Authorized;
  }
  sys::mainQueue().async([handler, granted] {
    if (handler) handler(granted);
  });
}

bool LocalCamera::isCameraAvailable() {
  std::lock_guard lock(mutex_);
  return available_;
}

}  // namespace kits
