#include "media/ProximitySensor.h"

#include "sys/NotificationCenter.h"

namespace media {

ProximitySensor& ProximitySensor::shared() {
  static ProximitySensor sensor;
  return sensor;
}

void ProximitySensor::setMonitoringEnabled(bool enabled) {
  const bool before = proximityState();
  monitoring_ = enabled;
  if (proximityState() != before) sys::NotificationCenter::defaultCenter().post(kProximityStateDidChange, this);
}

void ProximitySensor::simulateNear(bool near) {
  const bool before = proximityState();
  near_ = near;
  if (proximityState() != before) sys::NotificationCenter::defaultCenter().post(kProximityStateDidChange, this);
}

void ProximitySensor::reset() {
  monitoring_ = false;
  near_ = false;
}

}  // namespace media
