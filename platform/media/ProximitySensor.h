#pragma once

namespace media {

// The sensor beside the earpiece. Its state is reported only while monitoring is on; every change
// posts kProximityStateDidChange through the default notification centre.
class ProximitySensor {
 public:
  static constexpr const char* kProximityStateDidChange = "UIDeviceProximityStateDidChangeNotification";

  static ProximitySensor& shared();

  // Monitoring stays off on a device without the sensor.
  void setMonitoringEnabled(bool enabled);
  bool isMonitoringEnabled() const { return monitoring_; }
  // True while something is close to the screen (and monitoring is on).
  bool proximityState() const { return monitoring_ && near_; }

  // --- The hardware (the desktop program and tests) ---
  void simulateNear(bool near);
  // Whether the device has the sensor (it has unless set).
  void setSupported(bool supported);
  void reset();

 private:
  ProximitySensor() = default;
  bool supported_ = true;
  bool monitoring_ = false;
  bool near_ = false;
};

}  // namespace media
