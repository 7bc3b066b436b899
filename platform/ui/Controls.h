/*
 * Declares the toolkit's small widgets as state plus drawing. The four that derive from Control
 * take touches through the tracking overrides: all four act in endTracking, and the slider also
 * overrides the begin and continue steps because its thumb moves during the touch. The spinner and
 * the progress bar derive straight from View and are driven by their setters. Tint setters store
 * an optional colour and ask for a redraw, so the next draw call picks the change up; none of them
 * asks for layout.
 */
#pragma once
// The small controls: switch, slider, segmented control, page control, spinner and progress bar.
#include <optional>
#include <string>
#include <vector>

#include "sys/MainLoop.h"
#include "ui/Control.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace ui {

// An on/off switch (51 × 31); a tap flips it and sends ValueChanged.
class Switch : public Control {
 public:
  explicit Switch(const Rect& frame = {});
  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  // The comma joins two steps in one statement: store the colour, then mark the view for
  // redrawing. Without the second step the old colour would stay on screen until something else
  // caused a draw. Passing std::nullopt clears the colour set earlier.
  void setOnTintColor(std::optional<Color> c) { onTint_ = c, setNeedsDisplay(); }
  void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c, setNeedsDisplay(); }
  // The offered size is ignored, since the switch has one fixed size.
  Size sizeThatFits(Size) const override { return {51, 31}; }
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "Switch"; }
  bool followsDrags() const override { return true; }

 protected:
  // The only tracking step the switch overrides, so its own response to a touch comes at the end
  // of it.
  void endTracking(const Touch& touch) override;

 private:
  bool on_ = false;
  std::optional<Color> onTint_, thumbTint_;
};

// A value between a minimum and a maximum, set by dragging the thumb.
class Slider : public Control {
 public:
  explicit Slider(const Rect& frame = {});
  double value() const { return value_; }
  void setValue(double value, bool animated = false);
  double minimumValue() const { return min_; }
  void setMinimumValue(double v);
  double maximumValue() const { return max_; }
  void setMaximumValue(double v);
  // Sends ValueChanged while dragging (true) or only on release.
  bool isContinuous() const { return continuous_; }
  // No redraw is requested here: the flag decides when events go out, not how the slider looks.
  void setContinuous(bool on) { continuous_ = on; }
  void setMinimumTrackTintColor(std::optional<Color> c) { minTint_ = c, setNeedsDisplay(); }
  void setMaximumTrackTintColor(std::optional<Color> c) { maxTint_ = c, setNeedsDisplay(); }
  void setThumbImage(ImagePtr image, unsigned state = ControlState::Normal);
  // Where the track is drawn: 2 points high across the middle unless a subclass says otherwise.
  virtual Rect trackRectForBounds(const Rect& bounds) const;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "Slider"; }
  bool followsDrags() const override { return true; }

 protected:
  bool beginTracking(const Touch& touch) override;
  bool continueTracking(const Touch& touch) override;
  void endTracking(const Touch& touch) override;

 private:
  void follow(const Touch& touch);
  // The range starts as 0 to 1 with the value at its lower end, so a new slider reads as a
  // fraction until other limits are set.
  double value_ = 0, min_ = 0, max_ = 1;
  bool continuous_ = true;
  bool changed_ = false;
  std::optional<Color> minTint_, maxTint_;
  ImagePtr thumb_;
};

// Segments side by side; a tap selects one and sends ValueChanged.
class SegmentedControl : public Control {
 public:
  explicit SegmentedControl(std::vector<std::string> items = {});
  // Lies outside the valid indices, which start at 0. It is the reason the selection is a signed
  // int while the segment methods take std::size_t: compare a selection with this constant before
  // passing it on as an index, because -1 converted to std::size_t becomes a huge number.
  static constexpr int kNoSegment = -1;
  std::size_t numberOfSegments() const { return titles_.size(); }
  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int index);
  std::string titleForSegment(std::size_t index) const;
  void setTitle(const std::string& title, std::size_t index);
  void insertSegment(const std::string& title, std::size_t index);
  void removeSegment(std::size_t index);
  void setEnabledForSegment(bool enabled, std::size_t index);
  bool isMomentary() const { return momentary_; }
  // Changes only the flag; a selection that is already set stays as it is, and nothing is redrawn.
  void setMomentary(bool on) { momentary_ = on; }
  void setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color, unsigned state);
  Rect segmentRect(std::size_t index) const;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "SegmentedControl"; }

 protected:
  void endTracking(const Touch& touch) override;

 private:
  std::vector<std::string> titles_;
  // numberOfSegments() counts titles_ alone, so this vector has to keep the same length and order
  // for one index to mean the same segment in both.
  std::vector<bool> enabled_;
  int selected_ = kNoSegment;
  bool momentary_ = false;
  std::optional<Font> normalFont_, selectedFont_;
  std::optional<Color> normalColor_, selectedColor_;
};

// Dots for pages; a tap on the left or right half moves one page and sends ValueChanged.
class PageControl : public Control {
 public:
  explicit PageControl(const Rect& frame = {});
  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int n);
  int currentPage() const { return current_; }
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesSingle_; }
  void setHidesForSinglePage(bool on) { hidesSingle_ = on, setNeedsDisplay(); }
  void setPageIndicatorTintColor(std::optional<Color> c) { dot_ = c, setNeedsDisplay(); }
  void setCurrentPageIndicatorTintColor(std::optional<Color> c) { currentDot_ = c, setNeedsDisplay(); }
  // Each page takes 16 points of width, so 5 pages need 80 × 37 and 0 pages need no width. The
  // factor is written 16.0 to make the product a double, as an int would not be accepted inside
  // the braces.
  Size sizeForNumberOfPages(int pages) const { return {pages * 16.0, 37}; }
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "PageControl"; }

 protected:
  void endTracking(const Touch& touch) override;

 private:
  // Pages count from 0. With both fields at 0 the current page names no real page until a page
  // count is set.
  int pages_ = 0, current_ = 0;
  bool hidesSingle_ = false;
  std::optional<Color> dot_, currentDot_;
};

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner: twelve spokes turning while animating.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  ~ActivityIndicatorView() override;
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool on);
  void setColor(std::optional<Color> c) { color_ = c, setNeedsDisplay(); }
  ActivityIndicatorStyle style() const { return style_; }
  Size sizeThatFits(Size) const override;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "ActivityIndicatorView"; }

 private:
  void tick();
  ActivityIndicatorStyle style_;
  bool animating_ = false;
  // A new spinner is not animating and has this flag on, so the two defaults together describe a
  // stopped spinner that should not show.
  bool hidesWhenStopped_ = true;
  int step_ = 0;
  std::optional<Color> color_;
  sys::TaskId pending_ = 0;
};

// A thin bar filled to a fraction.
class ProgressView : public View {
 public:
  explicit ProgressView(const Rect& frame = {});
  double progress() const { return progress_; }
  void setProgress(double progress, bool animated = false);
  void setProgressTintColor(std::optional<Color> c) { tint_ = c, setNeedsDisplay(); }
  void setTrackTintColor(std::optional<Color> c) { track_ = c, setNeedsDisplay(); }
  // Takes all the width it is offered and fixes only the height: an offer of 200 × 50 gives 200 ×
  // 2.
  Size sizeThatFits(Size size) const override { return {size.width, 2}; }
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "ProgressView"; }

 private:
  double progress_ = 0;
  std::optional<Color> tint_, track_;
};

}  // namespace ui
