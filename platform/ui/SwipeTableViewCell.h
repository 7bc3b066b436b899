#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/TableViewCell.h"

namespace ui {

class SwipeTableViewCell;

// One button a leftward swipe reveals at the cell's right side.
struct SwipeButton {
  ImagePtr image;
  std::string title;
  Color color = Color::rgb255(255, 59, 48);
  long tag = 0;
};

class SwipeTableViewCellDelegate {
 public:
  virtual ~SwipeTableViewCellDelegate() = default;
  virtual void swipeTableViewCellDidTapButton(SwipeTableViewCell& cell, long tag) {}
  // The cell starts to slide (either way).
  virtual void swipeTableViewCellWillBeginSliding(SwipeTableViewCell& cell) {}
};

// A cell whose content slides left under the finger to reveal buttons. Released past half of the
// buttons' width it stays open; otherwise it slides back. A tap on an open cell closes it.
class SwipeTableViewCell : public TableViewCell {
 public:
  static constexpr double kSlideDuration = 0.2;

  explicit SwipeTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");
  ~SwipeTableViewCell() override;

  std::shared_ptr<SwipeTableViewCellDelegate> swipeDelegate() const { return swipeDelegate_.lock(); }
  void setSwipeDelegate(const std::shared_ptr<SwipeTableViewCellDelegate>& delegate) { swipeDelegate_ = delegate; }

  void setRightButtons(const std::vector<SwipeButton>& buttons, double buttonWidth);
  const std::vector<std::shared_ptr<Button>>& rightButtonViews() const { return buttonViews_; }
  double buttonsWidth() const;

  bool isOpen() const { return offset_ > 0; }
  double slideOffset() const { return offset_; }
  void openButtons(bool animated);
  void slideBack(bool animated);
  // Closes every other open swipe cell of the same table.
  void slideBackAllOthers();
  // A horizontal swipe by `dx` points (negative: to the left), released where it ends.
  void swipe(double dx);

  void prepareForReuse() override;
  void layoutSubviews() override;
  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;
  const char* className() const override { return "SwipeTableViewCell"; }

 private:
  void setOffset(double offset);
  void beginSliding();
  void release();

  std::weak_ptr<SwipeTableViewCellDelegate> swipeDelegate_;
  std::vector<SwipeButton> buttons_;
  std::vector<std::shared_ptr<Button>> buttonViews_;
  double buttonWidth_ = 0;
  double offset_ = 0;
  double slideStart_ = 0;
  bool sliding_ = false;
  bool touchPassed_ = false;
  Point touchStart_;
};

}  // namespace ui
