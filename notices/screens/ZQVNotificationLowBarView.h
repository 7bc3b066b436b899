#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
}

// Told which button of the bar was pressed.
class ZQVNotificationLowBarViewDelegate {
 public:
  virtual ~ZQVNotificationLowBarViewDelegate() = default;
  virtual void isClickNotificationLowTransmit() = 0;
  virtual void isClickNotificationLowDelete() = 0;
  virtual void isClickNotificationLowNewSend() = 0;
};

// The bottom bar of the notice and bulletin details: three buttons "新建", "转发", "删除"; two
// buttons "新建", "删除"; any other count "删除" alone, across the width.
class ZQVNotificationLowBarView : public ui::View {
 public:
  using ui::View::View;
  int buttonCount() const { return buttonCount_; }
  void setButtonCount(int count) { buttonCount_ = count; }
  std::shared_ptr<ZQVNotificationLowBarViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVNotificationLowBarViewDelegate>& d) { delegate_ = d; }

  void showNotificationLowBarView();
  void reSendOnClick();
  void transmitOnClick();
  void deleteOnClick();
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
  const char* className() const override { return "ZQVNotificationLowBarView"; }

 private:
  void addButton(const std::string& title, const std::string& picture, void (ZQVNotificationLowBarView::*action)(),
                 double x, double width);
  int buttonCount_ = 1;
  std::weak_ptr<ZQVNotificationLowBarViewDelegate> delegate_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  std::vector<std::shared_ptr<ui::View>> lines_;
};
