#pragma once
#include <memory>
#include <mutex>

#include "kits/Authorization.h"

namespace kits {

// The camera's permission and presence.
class Camera {
 public:
  virtual ~Camera() = default;
  static std::shared_ptr<Camera> shared();
  static void setShared(std::shared_ptr<Camera> camera);

  virtual AuthorizationStatus authorizationStatus() = 0;
  // Asks the user when nobody has yet; the handler hears the answer on the main loop. Asking again
  // answers with the standing decision.
  virtual void requestAccess(AccessHandler handler) = 0;
  virtual bool isCameraAvailable() = 0;
};

// A camera whose permission state and the user's answer are set by tests and the demo.
class LocalCamera final : public Camera {
 public:
  void setAuthorizationStatus(AuthorizationStatus status);
  // What the user answers when asked (granted unless set).
  void setUserAnswer(bool granted);
  void setCameraAvailable(bool available);
  int timesAsked() const;

  AuthorizationStatus authorizationStatus() override;
  void requestAccess(AccessHandler handler) override;
  bool isCameraAvailable() override;

 private:
  mutable std::mutex mutex_;
  AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
  bool answer_ = true;
  bool available_ = true;
  int asked_ = 0;
};

}  // namespace kits
