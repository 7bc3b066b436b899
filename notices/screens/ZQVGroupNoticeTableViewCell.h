#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
class View;
}  // namespace ui
struct ZQVGroupNoticeModel;

// One bulletin of the bulletin list, 64 high: the title with a red dot just after it while the
// bulletin is unread, two lines of its content, the short time at the right and a line along the
// bottom.
class ZQVGroupNoticeTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZQVGroupNoticeTableViewCell";
  static constexpr double kHeight = 64;
  // The title's width is what is left of the row after this.
  static constexpr double kTitleInset = 95;

  explicit ZQVGroupNoticeTableViewCell(const std::string& reuseIdentifier = kIdentifier);
  void cellShowModel(const ZQVGroupNoticeModel& model);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::View>& readIocnView() const { return readIocnView_; }
  const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }
  const char* className() const override { return "ZQVGroupNoticeTableViewCell"; }

 private:
  std::shared_ptr<ui::Label> titleLabel_, contentLabel_, timeLabel_;
  std::shared_ptr<ui::View> readIocnView_, bottomLine_;
};
