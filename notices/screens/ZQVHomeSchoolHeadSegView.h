#pragma once
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class ZQVHomeSchoolHeadSegViewDelegate {
 public:
  virtual ~ZQVHomeSchoolHeadSegViewDelegate() = default;
  virtual void isHeadClickItem(long item) = 0;
};

// A two-part bar title, "通知" and "消息", each with a red point; the chosen part is drawn on
// green. No screen places it at present.
class ZQVHomeSchoolHeadSegView : public ui::View {
 public:
  static constexpr const char* kLeftClickWithLogout = "ZQVHomeSchoolHeadSegView_LeftClickWithLogout";

  static std::shared_ptr<ZQVHomeSchoolHeadSegView> initWithFrame(const ui::Rect& frame);
  ~ZQVHomeSchoolHeadSegView() override;

  void showHomeSchoolHeadSegView();
  void leftClick();
  void rightClick();
  // Chooses a part without telling the delegate.
  void modificationFocusShow(long item);
  void reLoadView(long item);
  // True hides the point.
  void redPointLeft(bool hideLeft, bool hideRight);

  void setDelegate(const std::shared_ptr<ZQVHomeSchoolHeadSegViewDelegate>& delegate) { delegate_ = delegate; }
  long item() const { return item_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
  const std::shared_ptr<ui::View>& leftPointView() const { return leftPointView_; }
  const std::shared_ptr<ui::View>& rightPointView() const { return rightPointView_; }
  const char* className() const override { return "ZQVHomeSchoolHeadSegView"; }

 private:
  using ui::View::View;
  std::weak_ptr<ZQVHomeSchoolHeadSegViewDelegate> delegate_;
  long item_ = 0;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Button> leftButton_, rightButton_;
  std::shared_ptr<ui::View> leftPointView_, rightPointView_;
  std::shared_ptr<int> observerToken_;
};
