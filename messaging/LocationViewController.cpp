/*
 * Shows a map in one of two modes: a fixed place to look at, or the user's own position to send.
 * In both, removeToLocation() stores the coordinate, centres the map and moves the single pin.
 * When sending, it runs on each position update, which also looks up the address; the send button
 * then hands the latest coordinate and address to the delegate and leaves the screen.
 */
#include "messaging/LocationViewController.h"

#include "foundation/BaseViewController.h"
#include "kits/LocationService.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

std::shared_ptr<LocationViewController> LocationViewController::initWithLocation(ui::Coordinate location) {
  auto screen = std::make_shared<LocationViewController>();
  screen->currentLocationCoordinate_ = location;
  return screen;
}

std::shared_ptr<LocationViewController> LocationViewController::initForSending() {
  auto screen = std::make_shared<LocationViewController>();
  screen->isSendLocation_ = true;
  return screen;
}

// One sending screen, made on the first call and kept for the life of the program, so its last
// coordinate, address and pin are still there when it is shown again.
std::shared_ptr<LocationViewController> LocationViewController::defaultLocation() {
  static std::shared_ptr<LocationViewController> shared = initForSending();
  return shared;
}

void LocationViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle("位置信息");
  auto back = std::make_shared<ui::Button>(ui::Rect(0, 0, 44, 44));
  back->setImage(ui::Image::named("back.png"));
  // The button and bar item actions hold the screen weakly, since the screen owns those items
  // through its view and navigation item and a strong capture would form a cycle.
  std::weak_ptr<LocationViewController> weak = self<LocationViewController>();
  back->addAction(
      [weak](ui::Control&) {
        auto me = weak.lock();
        if (!me) return;
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
      },
      ui::ControlEvent::TouchUpInside);
  navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(back));

  // Made before the navigation gives the view its room under the bar: it follows the view's size,
  // so the place it centres on is the middle of what shows.
  mapView_ = std::make_shared<ui::MapView>(view()->bounds());
  mapView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  mapView_->setDelegate(self<LocationViewController>());
  mapView_->setMapType(ui::MapType::Standard);
  mapView_->setZoomEnabled(true);
  view()->addSubview(mapView_);

  if (isSendLocation_) {
    mapView_->setShowsUserLocation(true);
    mapView_->setUserTrackingMode(ui::UserTrackingMode::Follow);
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "发送", [weak](ui::BarButtonItem&) {
          if (auto me = weak.lock()) me->sendLocation();
        }));
    // Stays up until the first position arrives, when removeToLocation() hides it.
    wait_ = ui::ProgressHUD::showHUDAddedTo(view(), true);
    wait_->setLabelText("正在定位...");
  } else {
    // The place is already known, so the map is centred at once. This must come after mapView_ is
    // made, or only the coordinate would be stored.
    removeToLocation(currentLocationCoordinate_);
  }
}

void LocationViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  auto nav = navigationController();
  auto bar = nav ? nav->navigationBar() : nullptr;
  if (!bar) return;
  // The app's screens add their title and items onto the bar as views; they would show through.
  const auto subviews = bar->subviews();
  for (const auto& view : subviews) {
    const long tag = view->tag();
    if (tag == BaseViewController::kLeftTag || tag == BaseViewController::kRightTag ||
        tag == BaseViewController::kTitleTag || tag == BaseViewController::kSubTitleTag)
      view->removeFromSuperview();
  }
}

void LocationViewController::removeToLocation(ui::Coordinate location) {
  // Only the first position finds the progress display; later ones skip this.
  if (wait_) {
    wait_->hide(true);
    wait_.reset();
  }
  currentLocationCoordinate_ = location;
  const float span = static_cast<float>(kSpanDegrees);
  ui::CoordinateRegion region{location, {span, span}};
  // regionThatFits adapts the square span to the map's own proportions. Before the view has loaded
  // there is no map, and the coordinate is just kept for later.
  if (mapView_) mapView_->setRegion(mapView_->regionThatFits(region), true);
  createAnnotationWithCoords(location);
}

void LocationViewController::createAnnotationWithCoords(ui::Coordinate coordinate) {
  if (!mapView_) return;
  // The same annotation is used again: it is taken off the map, given the new coordinate and added
  // back, so repeated updates never leave more than one pin.
  if (annotation_) {
    mapView_->removeAnnotation(annotation_);
  } else {
    annotation_ = std::make_shared<ui::PointAnnotation>();
  }
  annotation_->coordinate = coordinate;
  mapView_->addAnnotation(annotation_);
}

void LocationViewController::mapViewDidUpdateUserLocation(ui::MapView&, ui::Coordinate location) {
  // When a given place is being viewed, the user's own position must not move the map or the pin.
  if (!isSendLocation_) return;
  removeToLocation(location);
  auto service = kits::LocationService::shared();
  if (!service) return;
  std::weak_ptr<LocationViewController> weak = self<LocationViewController>();
  // The answer may come after the screen has gone, hence the weak pointer. A code other than 0
  // leaves the previous address in place. The parts are joined from province down to street number
  // with no separators.
  service->reverseGeoCode({location.latitude, location.longitude}, [weak](const kits::AddressDetail& address, int code) {
    auto me = weak.lock();
    if (!me || code != 0) return;
    me->addressString_ = address.province + address.city + address.district + address.streetName + address.streetNumber;
  });
}

void LocationViewController::sendLocation() {
  if (auto delegate = delegate_.lock()) {
    delegate->sendLocationLatitude(currentLocationCoordinate_.latitude, currentLocationCoordinate_.longitude,
                                   addressString_);
  }
  // The screen closes even when the delegate no longer exists; in that case nothing is sent.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
