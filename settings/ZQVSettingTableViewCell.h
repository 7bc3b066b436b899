#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class TableView;
class Label;
}  // namespace ui

// The 50-point row of the settings-style lists: a name at the left, a grey detail at the right, a
// disclosure arrow and a bottom hairline.
class ZQVSettingTableViewCell : public ui::TableViewCell {
 public:
  static constexpr double kHeight = 50;
  static constexpr const char* kIdentifier = "ZQVSettingTableViewCell";

  using ui::TableViewCell::TableViewCell;
  static std::shared_ptr<ZQVSettingTableViewCell> create(const std::string& reuseIdentifier = kIdentifier);
  // A cell put aside by the table, or a new one; either way without a selection highlight.
  static std::shared_ptr<ZQVSettingTableViewCell> dequeue(ui::TableView& tableView);

  // Hides the arrow and lets the detail take its room (12 points further right), or brings it back.
  void setArrowShown(bool shown);

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& specifierLabel() const { return specifierLabel_; }
  const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  // Hairlines across the whole row along its top and its bottom, for the first and the last row of
  // a group; hidden until a list shows them.
  const std::shared_ptr<ui::View>& topLine() const { return topLine_; }
  const std::shared_ptr<ui::View>& closingLine() const { return closingLine_; }
  const char* className() const override { return "ZQVSettingTableViewCell"; }

 private:
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> specifierLabel_;
  std::shared_ptr<ui::ImageView> arrowImageView_;
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ui::View> topLine_;
  std::shared_ptr<ui::View> closingLine_;
};
