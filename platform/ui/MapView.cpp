/*
 * Draws a grid with pins and the user's position, and turns drags, double taps, wheel turns and
 * pinches into changes of one stored region. region_ holds what was asked for; regionThatFits
 * derives from it what the current bounds show, and both conversions between points and
 * coordinates go through that. Callers and zooms change the region by way of setRegion, which
 * records it and tells the delegate before and after. A pan instead writes region_ on each move,
 * tells the delegate once at its start, and leaves the recording and the closing call to endPan.
 */
#include "ui/MapView.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"

namespace ui {

namespace {
constexpr double kMetersPerDegreeLatitude = 111320.0;
constexpr double kPi = 3.14159265358979323846;
// The closest a zoom comes: about fifty metres across.
constexpr double kSmallestSpan = 0.0005;
// A wheel's notch (60 points of turn) zooms by the square root of two; a double tap doubles.
constexpr double kWheelPointsPerDoubling = 120;

// Longitudes run round: past 180 east is west again.
double wrapLongitude(double longitude) {
  // fmod keeps the sign of its first argument, hence the correction below. 190 gives 10 and ends
  // at -170; -190 gives -10, is lifted to 350 and ends at 170. The result lies from -180 up to but
  // not including 180, so 180 itself comes out as -180.
  double wrapped = std::fmod(longitude + 180, 360);
  if (wrapped < 0) wrapped += 360;
  return wrapped - 180;
}
}  // namespace

CoordinateRegion regionMakeWithDistance(Coordinate center, double latitudinalMeters, double longitudinalMeters) {
  double metersPerDegreeLongitude = kMetersPerDegreeLatitude * std::cos(center.latitude * kPi / 180);
  // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it is about 55660
  // metres, so 5566 metres become a span of 0.1. At a pole it is practically nothing, and the full
  // circle replaces the division.
  double lonDelta = metersPerDegreeLongitude > 1e-9 ? longitudinalMeters / metersPerDegreeLongitude : 360;
  return {center, {latitudinalMeters / kMetersPerDegreeLatitude, std::min(lonDelta, 360.0)}};
}

MapView::MapView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::rgb255(242, 239, 233));
  setClipsToBounds(true);
}

MapView::~MapView() = default;

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const {
  CoordinateRegion fitted = region;
  Size s = bounds().size;
  // A view without area has no usable proportions to divide by, so the region goes back as asked.
  if (s.width <= 0 || s.height <= 0) return fitted;
  double aspect = s.width / s.height;
  // Keep the whole asked span in view: widen whichever side is short for the view's shape.
  if (fitted.span.longitudeDelta < fitted.span.latitudeDelta * aspect) {
    // In a 400 by 200 view (aspect 2) a span of 0.05 by 0.05 becomes 0.05 of latitude by 0.1 of
    // longitude.
    fitted.span.longitudeDelta = fitted.span.latitudeDelta * aspect;
  } else {
    fitted.span.latitudeDelta = fitted.span.longitudeDelta / aspect;
  }
  fitted.span.latitudeDelta = std::min(fitted.span.latitudeDelta, 180.0);
  fitted.span.longitudeDelta = std::min(fitted.span.longitudeDelta, 360.0);
  return fitted;
}

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
  // A refused region changes nothing: no record, no redraw, no word to the delegate. A span of
  // zero is let through, which the conversions have to allow for.
  if (!region.center.isValid() || region.span.latitudeDelta < 0 || region.span.longitudeDelta < 0) return;
  // region_ still holds the old region when this call is made, and the new one is in place before
  // the matching call below.
  if (auto d = delegate()) d->mapViewRegionWillChangeAnimated(*this, animated);
  region_ = region;
  shownRegions_.push_back(region);
  setNeedsDisplay();
  if (auto d = delegate()) d->mapViewRegionDidChangeAnimated(*this, animated);
}

void MapView::setCenterCoordinate(Coordinate center, bool animated) { setRegion({center, region_.span}, animated); }

void MapView::addAnnotation(const std::shared_ptr<PointAnnotation>& annotation) {
  // Pins are compared by pointer: the same object goes in once, while two objects with equal
  // contents both do.
  if (!annotation || std::find(annotations_.begin(), annotations_.end(), annotation) != annotations_.end()) return;
  annotations_.push_back(annotation);
  setNeedsDisplay();
}

void MapView::removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation) {
  annotations_.erase(std::remove(annotations_.begin(), annotations_.end(), annotation), annotations_.end());
  setNeedsDisplay();
}

void MapView::selectAnnotation(const std::shared_ptr<PointAnnotation>& annotation, bool) {
  // Only a pin already on the map counts. No selection is stored; the delegate is just told.
  if (std::find(annotations_.begin(), annotations_.end(), annotation) == annotations_.end()) return;
  if (auto d = delegate()) d->mapViewDidSelectAnnotation(*this, annotation);
}

void MapView::setShowsUserLocation(bool shows) {
  showsUserLocation_ = shows;
  setNeedsDisplay();
}

void MapView::setUserTrackingMode(UserTrackingMode mode, bool animated) {
  trackingMode_ = mode;
  // Following implies showing the position, and the map moves at once if one is known. Going back
  // to None leaves the position shown.
  if (mode != UserTrackingMode::None) {
    showsUserLocation_ = true;
    if (userLocation_) setCenterCoordinate(*userLocation_, animated);
  }
}

std::optional<Coordinate> MapView::userLocation() const {
  return showsUserLocation_ ? userLocation_ : std::nullopt;
}

void MapView::updateUserLocation(Coordinate location) {
  if (!location.isValid()) return;
  // Kept even while the position is not shown, so that showing it or starting to follow has a
  // place to use straight away.
  userLocation_ = location;
  if (!showsUserLocation_) return;
  if (auto d = delegate()) d->mapViewDidUpdateUserLocation(*this, location);
  // The mode is read after the delegate's call, so a change made there already counts.
  if (trackingMode_ != UserTrackingMode::None) setCenterCoordinate(location, true);
  setNeedsDisplay();
}

Point MapView::convertCoordinateToPoint(Coordinate c) const {
  CoordinateRegion shown = regionThatFits(region_);
  Size s = bounds().size;
  // A span of zero cannot be divided by; one degree across the view takes its place.
  double lon = shown.span.longitudeDelta > 0 ? shown.span.longitudeDelta : 1;
  double lat = shown.span.latitudeDelta > 0 ? shown.span.latitudeDelta : 1;
  // Latitude grows upwards and y downwards, hence the minus in the second line. With 0.1 degrees
  // across 400 points, a pin 0.025 east of the centre lies 100 points right of the middle.
  return {s.width / 2 + (c.longitude - shown.center.longitude) / lon * s.width,
          s.height / 2 - (c.latitude - shown.center.latitude) / lat * s.height};
}

Coordinate MapView::coordinateAt(Point point, const CoordinateRegion& region) const {
  const CoordinateRegion shown = regionThatFits(region);
  const Size s = bounds().size;
  if (s.width <= 0 || s.height <= 0) return shown.center;
  // The reverse of convertCoordinateToPoint, for a region of the caller's choice. The result may
  // pass a pole or the 180th meridian; the callers clamp and wrap the centre they make from it.
  return {shown.center.latitude - (point.y - s.height / 2) / s.height * shown.span.latitudeDelta,
          shown.center.longitude + (point.x - s.width / 2) / s.width * shown.span.longitudeDelta};
}

void MapView::zoomBy(double factor, Point location) {
  // Written as a negation so that NaN is turned away along with zero and negative factors.
  if (!(factor > 0)) return;
  const Coordinate place = coordinateAt(location, region_);
  CoordinateSpan span{std::clamp(region_.span.latitudeDelta / factor, kSmallestSpan, 180.0),
                      std::clamp(region_.span.longitudeDelta / factor, kSmallestSpan, 360.0)};
  // Where the centre goes so that the place stays under the pointer.
  const Coordinate offCentre = coordinateAt(location, {{0, 0}, span});
  // With the region centred on (0, 0), offCentre is the pointer's distance from the centre at the
  // new span. If the place was 0.02 east of the centre, a factor of 2 makes that distance 0.01, so
  // the centre moves 0.01 east.
  Coordinate center{std::clamp(place.latitude - offCentre.latitude, -90.0, 90.0),
                    wrapLongitude(place.longitude - offCentre.longitude)};
  setRegion({center, span}, false);
}

void MapView::touchesBegan(const Touches&, const Event&) {
  panning_ = false;
  // Every move of a pan is measured against this region, not the previous move, so rounding does
  // not add up and a drag held at a pole comes back with the finger.
  panStart_ = region_;
}

void MapView::touchesMoved(const Touches& touches, const Event&) {
  if (touches.empty() || !scrollEnabled_ || !touches.front()->movedPastTapSlop) return;
  const Touch& t = *touches.front();
  // The place under the finger when it went down stays under it. Read before anything changes:
  // the conversion may run the layouts pending above the map.
  const Coordinate grabbed = coordinateAt(convertPointFrom(t.startLocationInWindow, nullptr), panStart_);
  const Coordinate now = coordinateAt(t.locationInView(this), panStart_);
  if (!panning_) {
    panning_ = true;
    // The parent moved the map by hand: it no longer follows the device.
    trackingMode_ = UserTrackingMode::None;
    if (auto d = delegate()) d->mapViewRegionWillChangeAnimated(*this, false);
  }
  // Dragging 100 points to the right, with 0.1 degrees across 400 points, puts now 0.025 east of
  // grabbed, so the centre goes 0.025 west.
  region_.center = {std::clamp(panStart_.center.latitude + grabbed.latitude - now.latitude, -90.0, 90.0),
                    wrapLongitude(panStart_.center.longitude + grabbed.longitude - now.longitude)};
  setNeedsDisplay();
}

void MapView::endPan() {
  if (!panning_) return;
  panning_ = false;
  // A pan leaves one entry, the region it ended at, however many moves it took.
  shownRegions_.push_back(region_);
  if (auto d = delegate()) d->mapViewRegionDidChangeAnimated(*this, false);
}

void MapView::touchesEnded(const Touches& touches, const Event&) {
  // The end of a pan is never also taken as a tap.
  if (panning_) return endPan();
  if (touches.empty() || touches.front()->movedPastTapSlop) return;
  if (zoomEnabled_ && touches.front()->tapCount == 2) zoomBy(2, touches.front()->locationInView(this));
}

void MapView::touchesCancelled(const Touches&, const Event&) { endPan(); }

bool MapView::turnByWheel(Point location, Point delta, Point /*notches*/) {
  if (!zoomEnabled_ || delta.y == 0) return false;
  // A positive turn zooms in and a negative one out: 120 points give a factor of 2, -120 a factor
  // of a half.
  zoomBy(std::pow(2.0, delta.y / kWheelPointsPerDoubling), location);
  return true;
}

bool MapView::zoomByPinch(Point location, double scale) {
  if (!zoomEnabled_) return false;
  zoomBy(scale, location);
  return true;
}

void MapView::draw(Canvas& canvas, const Rect&) {
  Rect b = bounds();
  Canvas::Stroke grid;
  grid.color = Color::rgb255(220, 216, 208);
  grid.width = 1;
  for (double x = 0; x < b.width(); x += 40) canvas.drawLine({x, 0}, {x, b.height()}, grid);
  for (double y = 0; y < b.height(); y += 40) canvas.drawLine({0, y}, {b.width(), y}, grid);
  for (const auto& a : annotations_) {
    Point p = convertCoordinateToPoint(a->coordinate);
    // The triangle's lower tip marks the coordinate; the round head above overlaps its top by 4
    // points, so the two join without a gap.
    canvas.fillPolygon({{p.x, p.y}, {p.x - 6, p.y - 14}, {p.x + 6, p.y - 14}}, Color::rgb255(230, 60, 50));
    canvas.fillEllipse({p.x - 8, p.y - 26, 16, 16}, Color::rgb255(230, 60, 50));
  }
  // userLocation() is empty while the position is hidden, so no further check is needed. The white
  // disc leaves a rim of 3 points around the blue one.
  if (auto me = userLocation()) {
    Point p = convertCoordinateToPoint(*me);
    canvas.fillEllipse({p.x - 9, p.y - 9, 18, 18}, Color::white());
    canvas.fillEllipse({p.x - 6, p.y - 6, 12, 12}, Color::systemBlue());
  }
}

}  // namespace ui
