#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"
#include "ui/WheelTarget.h"

namespace ui {

class MapView;

// Degrees of latitude and longitude.
struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const Coordinate&) const = default;
  bool isValid() const { return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180; }
};

struct CoordinateSpan {
  double latitudeDelta = 0;
  double longitudeDelta = 0;
  bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
  Coordinate center;
  CoordinateSpan span;
  bool operator==(const CoordinateRegion&) const = default;
};

// The region `latitudinalMeters` by `longitudinalMeters` around `center`.
CoordinateRegion regionMakeWithDistance(Coordinate center, double latitudinalMeters, double longitudinalMeters);

// A pin on the map.
class PointAnnotation {
 public:
  Coordinate coordinate;
  std::string title;
  std::string subtitle;
};

enum class MapType { Standard, Satellite, Hybrid };
enum class UserTrackingMode { None, Follow, FollowWithHeading };

class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;
  virtual void mapViewRegionWillChangeAnimated(MapView& mapView, bool animated) {}
  virtual void mapViewRegionDidChangeAnimated(MapView& mapView, bool animated) {}
  virtual void mapViewDidUpdateUserLocation(MapView& mapView, Coordinate location) {}
  virtual void mapViewDidSelectAnnotation(MapView& mapView, const std::shared_ptr<PointAnnotation>& annotation) {}
};

// A map stand-in: it draws a plain grid with the pins and the user's position, and records every
// region it was asked to show. The user's position comes from whoever drives it (the location kit
// or a test).
//
// A drag pans it (when scrolling is on; a pan stops following the user); a double tap, the wheel
// and a pinch zoom it around the pointer (when zooming is on). The delegate hears of the region
// changing before and after each such move.
class MapView : public View, public WheelTarget, public PinchTarget {
 public:
  explicit MapView(const Rect& frame = {});
  ~MapView() override;

  std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<MapViewDelegate>& delegate) { delegate_ = delegate; }

  MapType mapType() const { return mapType_; }
  void setMapType(MapType type) { mapType_ = type; setNeedsDisplay(); }
  bool isZoomEnabled() const { return zoomEnabled_; }
  void setZoomEnabled(bool on) { zoomEnabled_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }

  const CoordinateRegion& region() const { return region_; }
  // The region as shown: widened to the view's proportions.
  CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
  void setRegion(const CoordinateRegion& region, bool animated = false);
  Coordinate centerCoordinate() const { return region_.center; }
  void setCenterCoordinate(Coordinate center, bool animated = false);
  // Every region set, in order (what was shown).
  const std::vector<CoordinateRegion>& shownRegions() const { return shownRegions_; }

  void addAnnotation(const std::shared_ptr<PointAnnotation>& annotation);
  void removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation);
  const std::vector<std::shared_ptr<PointAnnotation>>& annotations() const { return annotations_; }
  void selectAnnotation(const std::shared_ptr<PointAnnotation>& annotation, bool animated = false);

  bool showsUserLocation() const { return showsUserLocation_; }
  void setShowsUserLocation(bool shows);
  UserTrackingMode userTrackingMode() const { return trackingMode_; }
  void setUserTrackingMode(UserTrackingMode mode, bool animated = false);
  // Known only while the user's location is shown and a position has come in.
  std::optional<Coordinate> userLocation() const;
  // A new position of the device (from the location kit or a test).
  void updateUserLocation(Coordinate location);

  // Where a coordinate lies in the view's coordinates.
  Point convertCoordinateToPoint(Coordinate coordinate) const;

  // Zooms in by `factor` (below 1: out), keeping the place at `location` (view coordinates) there.
  void zoomBy(double factor, Point location);

  void draw(Canvas& canvas, const Rect& rect) override;
  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;
  bool turnByWheel(Point location, Point delta, Point notches) override;
  bool zoomByPinch(Point location, double scale) override;
  const char* className() const override { return "MapView"; }

 private:
  // The place at a view point, in the region as shown.
  Coordinate coordinateAt(Point point, const CoordinateRegion& region) const;
  void endPan();
  std::weak_ptr<MapViewDelegate> delegate_;
  MapType mapType_ = MapType::Standard;
  bool zoomEnabled_ = true;
  bool scrollEnabled_ = true;
  CoordinateRegion region_{{39.9042, 116.4074}, {0.05, 0.05}};
  std::vector<CoordinateRegion> shownRegions_;
  std::vector<std::shared_ptr<PointAnnotation>> annotations_;
  bool showsUserLocation_ = false;
  UserTrackingMode trackingMode_ = UserTrackingMode::None;
  std::optional<Coordinate> userLocation_;
  // A pan in progress: the region and the finger where it began.
  bool panning_ = false;
  CoordinateRegion panStart_;
};

using MapViewPtr = std::shared_ptr<MapView>;

}  // namespace ui
