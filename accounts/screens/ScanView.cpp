/*
 * Draws the scanner's overlay and runs its moving line. The edge length is the one input:
 * scanAreaRect turns it into a centred square, which both draw and startMoveLine ask for anew. The
 * first draw starts the sweep, and from then on the animation runs without further drawing.
 */
#include "accounts/screens/ScanView.h"

#include <cstdint>
#include <limits>

#include "sys/Device.h"
#include "ui/Animation.h"
#include "ui/Canvas.h"
#include "ui/ImageView.h"

namespace {
const ui::Color kDim = ui::Color::rgb255(40, 40, 40, 0.5);
const ui::Color kCornerGreen = ui::Color::rgb255(1, 255, 1);
constexpr double kMark = 15;
constexpr double kInset = 0.7;
}  // namespace

ScanView::ScanView(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

// Worked out afresh on each call, so a new edge length or view size counts from the next call on.
// A 320 by 480 view with an edge of 200 gives a square at (60, 140).
ui::Rect ScanView::scanAreaRect() {
  const ui::Rect bounds = this->bounds();
  const double edge = scanAreaEdgeLength_;
  scanAreaRect_ = ui::Rect((bounds.width() - edge) / 2, (bounds.height() - edge) / 2, edge, edge);
  return scanAreaRect_;
}

void ScanView::draw(ui::Canvas& canvas, const ui::Rect&) {
  const ui::Rect bounds = this->bounds();
  const ui::Rect square = scanAreaRect();
  // The dimmed band around the square leaves the square itself clear.
  canvas.fillRect(ui::Rect(0, 0, bounds.width(), square.y()), kDim);
  // The four bands meet without overlapping, since the half-transparent colour would look darker
  // where two of them lay on each other. The side bands therefore span only the square's height.
  canvas.fillRect(ui::Rect(0, square.maxY(), bounds.width(), bounds.height() - square.maxY()), kDim);
  canvas.fillRect(ui::Rect(0, square.y(), square.x(), square.height()), kDim);
  canvas.fillRect(ui::Rect(square.maxX(), square.y(), bounds.width() - square.maxX(), square.height()), kDim);

  canvas.strokeRect(square, ui::Canvas::Stroke{ui::Color::black(), 1});
  // The thinner white line goes over the black one on the same path, leaving a black rim on both
  // sides.
  canvas.strokeRect(square, ui::Canvas::Stroke{ui::Color::white(), 0.5});

  const ui::Canvas::Stroke mark{kCornerGreen, 2};
  const double left = square.x() + kInset, right = square.maxX() - kInset;
  const double top = square.y() + kInset, bottom = square.maxY() - kInset;
  canvas.drawLine({left, top}, {left, top + kMark}, mark);
  canvas.drawLine({left, top}, {left + kMark, top}, mark);
  canvas.drawLine({right, top}, {right, top + kMark + kInset}, mark);
  canvas.drawLine({right, top}, {right - kMark, top}, mark);
  canvas.drawLine({left, bottom}, {left, bottom - kMark}, mark);
  canvas.drawLine({left, bottom}, {left + kMark + kInset, bottom}, mark);
  canvas.drawLine({right, bottom}, {right, bottom - kMark}, mark);
  canvas.drawLine({right, bottom}, {right - kMark, bottom}, mark);

  // The sweep starts over when the overlay is first drawn.
  if (!drawn_) {
    // Never reset, so later redraws leave the running sweep alone. After changing the edge length,
    // call startMoveLine to fit the line to the new square.
    drawn_ = true;
    startMoveLine();
  }
}

void ScanView::startMoveLine() {
  // Removes the earlier line, so a restart does not leave two lines sweeping.
  if (qrLine_) qrLine_->removeFromSuperview();
  const double edge = scanAreaEdgeLength_;
  const ui::Rect square = scanAreaRect();
  // The line lies at the overlay's top; its sweep moves it from the square's top to its bottom.
  qrLine_ = std::make_shared<ui::ImageView>(ui::Rect((sys::Device::screenWidth() - edge) / 2, 0, edge, 2));
  qrLine_->setImage(ui::Image::named("ff_QRCodeScanLine"));
  qrLine_->setBackgroundColor(ui::Color::green());
  addSubview(qrLine_);
  ui::LayerAnimation sweep;
  sweep.keyPath = "transform.translation.y";
  sweep.fromValue = square.y();
  // The translation counts from the line's own y of 0. For a square at y = 140 with an edge of 200
  // it runs from 140 to 338; the 2 taken off is the line's thickness, which keeps it inside the
  // square.
  sweep.toValue = square.y() + edge - 2;
  sweep.duration = kMoveLineSeconds;
  // A count this large never runs out in practice, so the sweep goes on until the line is removed.
  sweep.repeatCount = static_cast<double>(std::numeric_limits<std::int64_t>::max());
  qrLine_->addAnimation(sweep, kMoveLineKey);
}
