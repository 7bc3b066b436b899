#pragma once
#include <memory>
#include <optional>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class ActivityIndicatorView;
class GestureRecognizer;
class Label;
}  // namespace ui

class BaseTableCellDelegate {
 public:
  virtual ~BaseTableCellDelegate() = default;
  virtual void cellImageViewLongPressAtIndexPath(const ui::IndexPath& indexPath) {}
};

// The plain list cell: a 34-point picture, the text after it, a hairline at the bottom and a
// long-press report with the cell's index path.
class BaseTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  static std::shared_ptr<BaseTableViewCell> create(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }
  const std::optional<ui::IndexPath>& indexPath() const { return indexPath_; }
  void setIndexPath(std::optional<ui::IndexPath> path) { indexPath_ = std::move(path); }
  std::shared_ptr<BaseTableCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<BaseTableCellDelegate>& d) { delegate_ = d; }

  void layoutSubviews() override;
  void headerLongPress(ui::GestureRecognizer& recognizer);
  const char* className() const override { return "BaseTableViewCell"; }

 protected:
  // Builds the cell's own views; subclasses extend it and call the base first.
  virtual void setup();

 private:
  std::shared_ptr<ui::View> bottomLineView_;
  std::optional<ui::IndexPath> indexPath_;
  std::weak_ptr<BaseTableCellDelegate> delegate_;
};

// A load-more row with four looks: loading, "上拉加载更多", "加载失败" and "没有相关数据".
class ZQVMoreCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  static std::shared_ptr<ZQVMoreCell> initWithFrame(const ui::Rect& frame);
  void startAnimation();
  void stopAnimation();
  void failAcimation();
  void noDataAnimation();
  const std::shared_ptr<ui::ActivityIndicatorView>& avState() const { return avState_; }
  const std::shared_ptr<ui::Label>& lblContent() const { return lblContent_; }
  const char* className() const override { return "ZQVMoreCell"; }

 private:
  void centreText(const std::string& text);
  std::shared_ptr<ui::ActivityIndicatorView> avState_;
  std::shared_ptr<ui::Label> lblContent_;
};
