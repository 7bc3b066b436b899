#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A question of the help list: its text on as many lines as it needs (at most 200 points), a
// disclosure arrow and a bottom line.
class ZQVClientHelpTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZQVClientHelpTableViewCell";
  using ui::TableViewCell::TableViewCell;

  // Sizes the cell for the text and lays out its label, arrow and line.
  void showCellText(const std::string& text);
  // The row height for a text: its height in a (W − 40) × 200 box, plus 24. An empty, "null" or
  // "(null)" text takes the whole box.
  static double cellH(const std::string& text);

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const char* className() const override { return "ZQVClientHelpTableViewCell"; }

 private:
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> arrowImageView_;
  std::shared_ptr<ui::View> line_;
};
