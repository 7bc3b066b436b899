#pragma once
#include <memory>
#include <string>

#include "sys/Device.h"
#include "sys/JsonFwd.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// One class of a class address list: its name and a disclosure arrow, 44 high. Classes are
// dictionaries with "className".
class ZQVContactClassListTableViewCell : public ui::TableViewCell {
 public:
  static std::shared_ptr<ZQVContactClassListTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier);
  using ui::TableViewCell::TableViewCell;

  void showCellWithDataSource(const sys::Json& classes, const ui::IndexPath& indexPath);
  // The separator starts at x 15, or at 0 for the last row.
  void setLastLineViewFrameWithLast(bool last);
  void createAccessImageView();
  void removeAccessImageView();

  static double heightForRowAtIndexPath(const ui::IndexPath&) { return 44; }

  const std::shared_ptr<ui::Label>& classNameLabel() const { return classNameLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::ImageView>& accessImageView() const { return accessImageView_; }
  const char* className() const override { return "ZQVContactClassListTableViewCell"; }

 private:
  void build();

  std::shared_ptr<ui::Label> classNameLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::ImageView> accessImageView_;
  // Places go by the width the row was made with: a side index narrows only its frame.
  const double rowWidth_ = sys::Device::screenWidth();
};
