#pragma once
#include <memory>
#include <string>

#include "homework/ZQVChildUpHomeWorkModel.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}

// The 76-point card of an unfinished homework on the homework tab: the type icon on pale green,
// the title, the type label with what offline homework needs, the "剩余…" badge (orange while three
// hours or more are left, red after) and a mark when the teacher attached pictures or voices.
class ZQVRemainHomeworkTableViewCell : public ui::TableViewCell {
 public:
  ZQVRemainHomeworkTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  static double CellH() { return 76; }

  void createElement();
  void showCell(const ZQVChildUpHomeWorkModel& homework);
  static std::string titleLabelText(const ZQVChildUpHomeWorkModel& homework);
  void iconImageviewImage(const ZQVChildUpHomeWorkModel& homework);
  static std::string homeWorkSubjectType(const ZQVChildUpHomeWorkModel& homework);
  static std::string iconName(const ZQVChildUpHomeWorkModel& homework);

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& bgiconImageview() const { return bgiconImageview_; }
  const std::shared_ptr<ui::ImageView>& iconImageview() const { return iconImageview_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& typeLabel() const { return typeLabel_; }
  const std::shared_ptr<ui::Label>& timeRemainLabel() const { return timeRemainLabel_; }
  const std::shared_ptr<ui::ImageView>& attIconImageView() const { return attIconImageView_; }
  const char* className() const override { return "ZQVRemainHomeworkTableViewCell"; }

 private:
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> bgiconImageview_;
  std::shared_ptr<ui::ImageView> iconImageview_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> typeLabel_;
  std::shared_ptr<ui::Label> timeRemainLabel_;
  std::shared_ptr<ui::ImageView> attIconImageView_;
};

// The plain text row of the unfinished-homework list: title, teacher and "剩余 …".
class ZQVUnFinishedHomeWorkTableViewCell : public ui::TableViewCell {
 public:
  ZQVUnFinishedHomeWorkTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  static double CellH();
  void createElement();
  void showCell(const ZQVChildUpHomeWorkModel& homework);
  const std::shared_ptr<ui::Label>& homeTitleLabel() const { return homeTitleLabel_; }
  const std::shared_ptr<ui::Label>& teacherLabel() const { return teacherLabel_; }
  const std::shared_ptr<ui::Label>& homeWorkTime() const { return homeWorkTime_; }
  const char* className() const override { return "ZQVUnFinishedHomeWorkTableViewCell"; }

 private:
  std::shared_ptr<ui::Label> homeTitleLabel_;
  std::shared_ptr<ui::Label> teacherLabel_;
  std::shared_ptr<ui::Label> homeWorkTime_;
  std::shared_ptr<ui::View> line_;
};
