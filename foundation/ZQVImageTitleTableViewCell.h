#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A 50-point menu row: icon, title, grey detail text on the right, disclosure arrow and an optional
// red dot on the icon's top-right corner.
class ZQVImageTitleTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  static double CellH() { return 50; }
  static std::shared_ptr<ZQVImageTitleTableViewCell> create(const std::string& reuseIdentifier);
  void showCellIconImage(const std::string& image, const std::string& titleText, const std::string& otheText,
                         bool isRedPoint);

  const std::shared_ptr<ui::ImageView>& iconImageview() const { return iconImageview_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& otheLabel() const { return otheLabel_; }
  const std::shared_ptr<ui::ImageView>& aImageView() const { return aImageView_; }
  const std::shared_ptr<ui::View>& redPoint() const { return redPoint_; }
  const std::shared_ptr<ui::View>& topline() const { return topline_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const char* className() const override { return "ZQVImageTitleTableViewCell"; }

 private:
  std::shared_ptr<ui::ImageView> iconImageview_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> otheLabel_;
  std::shared_ptr<ui::ImageView> aImageView_;
  std::shared_ptr<ui::View> redPoint_;
  std::shared_ptr<ui::View> topline_;
  std::shared_ptr<ui::View> line_;
};

// A row of a single-choice list: the choice's name and a check mark shown on the chosen row.
class ZQVChooseTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  static std::shared_ptr<ZQVChooseTableViewCell> create();
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::ImageView>& chooseImageView() const { return chooseImageView_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  void layoutSubviews() override;
  const char* className() const override { return "ZQVChooseTableViewCell"; }

 private:
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> chooseImageView_;
  std::shared_ptr<ui::View> line_;
};
