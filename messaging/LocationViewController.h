#pragma once
#include <memory>
#include <string>

#include "ui/MapView.h"
#include "ui/ViewController.h"

namespace ui {
class ProgressHUD;
}

// Told the place the user chose to send.
class LocationViewDelegate {
 public:
  virtual ~LocationViewDelegate() = default;
  virtual void sendLocationLatitude(double latitude, double longitude, const std::string& address) {}
};

// The map screen of the chat. Made with a place, it shows that place with one pin. Made without
// one (send mode), it follows the user's position, names it, and "发送" hands it to the delegate.
class LocationViewController : public ui::ViewController, public ui::MapViewDelegate {
 public:
  static constexpr double kSpanDegrees = 0.01;

  static std::shared_ptr<LocationViewController> initWithLocation(ui::Coordinate location);
  // Send mode.
  static std::shared_ptr<LocationViewController> initForSending();
  static std::shared_ptr<LocationViewController> defaultLocation();

  void viewDidLoad() override;
  // The bar is shared with the screen below: its title and items come off, so only this screen's own show.
  void viewWillAppear(bool animated) override;
  void removeToLocation(ui::Coordinate location);
  void createAnnotationWithCoords(ui::Coordinate coordinate);
  void sendLocation();

  void mapViewDidUpdateUserLocation(ui::MapView& mapView, ui::Coordinate location) override;

  void setDelegate(const std::shared_ptr<LocationViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::MapView>& mapView() const { return mapView_; }
  const std::shared_ptr<ui::PointAnnotation>& annotation() const { return annotation_; }
  ui::Coordinate currentLocationCoordinate() const { return currentLocationCoordinate_; }
  bool isSendLocation() const { return isSendLocation_; }
  const std::string& addressString() const { return addressString_; }
  const std::shared_ptr<ui::ProgressHUD>& waitOverlay() const { return wait_; }

 private:
  std::shared_ptr<ui::MapView> mapView_;
  std::shared_ptr<ui::PointAnnotation> annotation_;
  ui::Coordinate currentLocationCoordinate_;
  bool isSendLocation_ = false;
  std::string addressString_;
  std::weak_ptr<LocationViewDelegate> delegate_;
  std::shared_ptr<ui::ProgressHUD> wait_;
};
