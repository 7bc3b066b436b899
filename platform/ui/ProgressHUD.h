#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sys/MainLoop.h"
#include "ui/View.h"

namespace ui {

class ActivityIndicatorView;
class Label;

enum class ProgressHUDMode { Indeterminate, Determinate, Text, CustomView };

// The progress and text overlay: a dark rounded box with a spinner, a text or a view of the
// caller's, centred (plus offsets) over the view it is added to, which it covers. It blocks
// touches to that view unless its touch handling is turned off. Hiding waits for the minimum show
// time; a hidden overlay removes itself when asked to.
class ProgressHUD : public View {
 public:
  explicit ProgressHUD(const std::shared_ptr<View>& host);
  ~ProgressHUD() override;

  // Makes an overlay, adds it to `view` and shows it.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
  // Hides the topmost overlay of `view`; false when there is none.
  static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
  static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);

  void show(bool animated);
  void hide(bool animated);
  void hide(bool animated, double afterDelay);

  ProgressHUDMode mode() const { return mode_; }
  void setMode(ProgressHUDMode mode);
  const std::string& labelText() const { return labelText_; }
  void setLabelText(const std::string& text);
  const std::string& detailsLabelText() const { return detailsText_; }
  void setDetailsLabelText(const std::string& text);
  void setCustomView(std::shared_ptr<View> view);
  double margin() const { return margin_; }
  void setMargin(double m) { margin_ = m, setNeedsLayout(); }
  double xOffset() const { return xOffset_; }
  void setXOffset(double x) { xOffset_ = x, setNeedsLayout(); }
  double yOffset() const { return yOffset_; }
  void setYOffset(double y) { yOffset_ = y, setNeedsLayout(); }
  Size minSize() const { return minSize_; }
  void setMinSize(Size s) { minSize_ = s, setNeedsLayout(); }
  bool isSquare() const { return square_; }
  void setSquare(bool on) { square_ = on, setNeedsLayout(); }
  double minShowTime() const { return minShowTime_; }
  void setMinShowTime(double seconds) { minShowTime_ = seconds; }
  bool removeFromSuperViewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperViewOnHide(bool on) { removeOnHide_ = on; }
  bool dimBackground() const { return dim_; }
  void setDimBackground(bool on) { dim_ = on, setNeedsDisplay(); }
  double progress() const { return progress_; }
  void setProgress(double p);
  std::function<void()> completionBlock;
  bool isShowing() const { return showing_; }
  // The box the overlay draws, in its own coordinates.
  Rect boxRect() const { return box_; }

  static constexpr double kFadeDuration = 0.3;

  bool pointInside(Point point, const Event* event) const override;
  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "ProgressHUD"; }

 private:
  void doHide(bool animated);
  void done();
  ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
  std::string labelText_, detailsText_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<Label> label_, details_;
  std::shared_ptr<View> custom_;
  double margin_ = 20, xOffset_ = 0, yOffset_ = 0;
  Size minSize_;
  bool square_ = false;
  double minShowTime_ = 0;
  bool removeOnHide_ = false;
  bool dim_ = false;
  double progress_ = 0;
  bool showing_ = false;
  double shownAt_ = 0;
  Rect box_;
  sys::TaskId pending_ = 0;
};

}  // namespace ui
