#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"
#include "ui/ScrollView.h"

namespace sys {
class Timer;
}
namespace ui {
class GestureRecognizer;
class ImageView;
class Label;
class PageControl;
}  // namespace ui

// One banner advertisement ("/00/9" items: "id", "img", "title", "url").
struct ZQVAdLedModel {
  std::string adid, adImage, adTitle, adurl;
  static ZQVAdLedModel initNSDictionary(const sys::Json& item);
};

class ZQVLEDScrollViewDelegate {
 public:
  virtual ~ZQVLEDScrollViewDelegate() = default;
  // The shown item was tapped; the app opens nothing for it.
  virtual void adViewClick(long index) {}
};

// A rotating banner: one full-width picture at a time with its caption and page dots, moving on by
// itself every 10 seconds and swiped without end either way. An empty list shows nothing.
class ZQVLEDScrollView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr double kInterval = 10;
  static std::shared_ptr<ZQVLEDScrollView> initWithFrame(const ui::Rect& frame);

  void showLEDView(const std::vector<ZQVAdLedModel>& items);
  void firstImage();
  void showImage();
  void nextImage();
  void startTimer();
  void stopTime();
  void scrollTimer();
  void handle(ui::GestureRecognizer& recognizer);
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView&) override {}

  const std::vector<ZQVAdLedModel>& datasource() const { return datasource_; }
  long showItem() const { return showItem_; }
  std::shared_ptr<ZQVLEDScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVLEDScrollViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<ui::ImageView>& firstImageView() const { return firstImageView_; }
  const std::shared_ptr<ui::ImageView>& showImageView() const { return showImageView_; }
  const std::shared_ptr<ui::ImageView>& nextImageView() const { return nextImageView_; }
  bool timerPending() const { return rollingTimer_ != nullptr; }

 private:
  void setPicture(const std::shared_ptr<ui::ImageView>& view, std::size_t index);
  std::vector<ZQVAdLedModel> datasource_;
  long showItem_ = 0;
  std::shared_ptr<sys::Timer> rollingTimer_;
  std::weak_ptr<ZQVLEDScrollViewDelegate> delegate_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<ui::Label> textLabel_;
  std::shared_ptr<ui::ImageView> firstImageView_, showImageView_, nextImageView_;
};
