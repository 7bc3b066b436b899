#pragma once
#include <memory>

#include "ui/ImageView.h"
#include "ui/View.h"

class LumoTapDetectingView;
class LumoTapDetectingImageView;

// Every operation is optional: a delegate that does not override one is not told.
class LumoTapDetectingViewDelegate {
 public:
  virtual ~LumoTapDetectingViewDelegate() = default;
  virtual void viewSingleTapDetected(LumoTapDetectingView& view, const ui::Touch& touch) {}
  virtual void viewDoubleTapDetected(LumoTapDetectingView& view, const ui::Touch& touch) {}
  virtual void viewTripleTapDetected(LumoTapDetectingView& view, const ui::Touch& touch) {}
};

class LumoTapDetectingImageViewDelegate {
 public:
  virtual ~LumoTapDetectingImageViewDelegate() = default;
  virtual void imageViewSingleTapDetected(LumoTapDetectingImageView& view, const ui::Touch& touch) {}
  virtual void imageViewDoubleTapDetected(LumoTapDetectingImageView& view, const ui::Touch& touch) {}
  virtual void imageViewTripleTapDetected(LumoTapDetectingImageView& view, const ui::Touch& touch) {}
};

// A plain view that reports single, double and triple taps as a touch ends (no waiting: the first
// tap of a double tap is reported as a single tap), then passes the touch on. A touch that moved
// past the tap slop is a drag and reports nothing.
class LumoTapDetectingView : public ui::View {
 public:
  explicit LumoTapDetectingView(const ui::Rect& frame = {});
  std::shared_ptr<LumoTapDetectingViewDelegate> tapDelegate() const { return tapDelegate_.lock(); }
  void setTapDelegate(std::weak_ptr<LumoTapDetectingViewDelegate> delegate) { tapDelegate_ = std::move(delegate); }
  void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
  const char* className() const override { return "LumoTapDetectingView"; }

 private:
  std::weak_ptr<LumoTapDetectingViewDelegate> tapDelegate_;
};

// The same for a picture.
class LumoTapDetectingImageView : public ui::ImageView {
 public:
  explicit LumoTapDetectingImageView(const ui::Rect& frame = {});
  explicit LumoTapDetectingImageView(ui::ImagePtr image);
  std::shared_ptr<LumoTapDetectingImageViewDelegate> tapDelegate() const { return tapDelegate_.lock(); }
  void setTapDelegate(std::weak_ptr<LumoTapDetectingImageViewDelegate> delegate) {
    tapDelegate_ = std::move(delegate);
  }
  void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
  const char* className() const override { return "LumoTapDetectingImageView"; }

 private:
  std::weak_ptr<LumoTapDetectingImageViewDelegate> tapDelegate_;
};
