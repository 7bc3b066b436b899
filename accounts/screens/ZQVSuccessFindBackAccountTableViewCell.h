/*
 * Declares a table row for one found account; the table supplies the height from kHeight and calls
 * setCellInfo for each account it shows.
 */
#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class ZQVChildsModel;

// The list row of an account found by a look-up: picture, "name老师" or "name学生", school.
class ZQVSuccessFindBackAccountTableViewCell : public ui::TableViewCell {
 public:
  // Fits the 50-point picture with 10 points above and below it.
  static constexpr double kHeight = 70;

  explicit ZQVSuccessFindBackAccountTableViewCell(const std::string& reuseIdentifier = "ZQVSuccessFindBackAccountTableViewCell");
  ~ZQVSuccessFindBackAccountTableViewCell() override;

  // Reads the model during the call and keeps no pointer to it; childsInfo is separate and is not
  // touched.
  void setCellInfo(const ZQVChildsModel& model);

  const std::shared_ptr<ui::ImageView>& iv() const { return iv_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& schoolLabel() const { return schoolLabel_; }
  std::shared_ptr<ZQVChildsModel> childsInfo;
  const char* className() const override { return "ZQVSuccessFindBackAccountTableViewCell"; }

 private:
  std::shared_ptr<ui::ImageView> iv_;
  std::shared_ptr<ui::Label> nameLabel_, schoolLabel_;
};
