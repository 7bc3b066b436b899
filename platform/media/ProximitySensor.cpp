/*
 * Keeps three flags for the proximity sensor and posts a notification when switching monitoring or
 * nearness flips the combined state.
 */
#include "media/ProximitySensor.h"

#include "sys/NotificationCenter.h"

namespace media {

ProximitySensor& ProximitySensor::shared() {
  static ProximitySensor sensor;
  return sensor;
}

void ProximitySensor::setMonitoringEnabled(bool enabled) {
  const bool before = proximityState();
  monitoring_ = enabled && supported_;
  if (proximityState() != before) sys::NotificationCenter::defaultCenter().post(kProximityStateDidChange, this);
}

void ProximitySensor::simulateNear(bool near) {
  const bool before = proximityState();
  near_ = near;
  if (proximityState() != before) sys::NotificationCenter::defaultCenter().post(kProximityStateDidChange, this);
}

void ProximitySensor::setSupported(bool supported) {
  supported_ = supported;
  // Turning monitoring off through its setter lets a near state end with a notification; restoring
  // support later leaves monitoring off.
  if (!supported_) setMonitoringEnabled(false);
}

void ProximitySensor::reset() {
  supported_ = true;
  monitoring_ = false;
  near_ = false;
}

}  // namespace media
