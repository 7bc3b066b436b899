#pragma once
#include <memory>
#include <string>

#include "homework/ZQVChildUpHomeWorkModel.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}

// The homework row of the finished and expired lists: a white card with the title, the kind line,
// a score pill (finished synchronous homework) or a "去练练" pill (expired synchronous and spoken
// homework), the teacher-attachment mark and, for offline homework, the child's picture or
// recording mark. Its class operations make the day rows of every homework list.
class ZQVHistoryHomeworkListTableViewCell : public ui::TableViewCell {
 public:
  ZQVHistoryHomeworkListTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  static double CellH();
  static double timeCellH() { return 35; }
  // The day row: "今天, 12月05日" or "星期三, 12月02日", grey and centred.
  static std::shared_ptr<ui::View> showTimeCellView(const std::string& day);
  static std::string dayRowText(const std::string& day);

  void createElement();
  void showCell(const ZQVChildUpHomeWorkModel& homework);
  void showOutTiemCell(const ZQVChildUpHomeWorkModel& homework);
  void showScoreLabel(const ZQVChildUpHomeWorkModel& homework);
  static std::string homeWorkSubjectType(const ZQVChildUpHomeWorkModel& homework);

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& detailsLabel() const { return detailsLabel_; }
  const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
  const std::shared_ptr<ui::ImageView>& attIconImageView() const { return attIconImageView_; }
  const std::shared_ptr<ui::ImageView>& studentAttIconImageView() const { return studentAttIconImageView_; }
  const char* className() const override { return "ZQVHistoryHomeworkListTableViewCell"; }

 private:
  void showTitleAndDetails(const ZQVChildUpHomeWorkModel& homework);
  void showTeacherMark(const ZQVChildUpHomeWorkModel& homework);

  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailsLabel_;
  std::shared_ptr<ui::Label> scoreLabel_;
  std::shared_ptr<ui::ImageView> attIconImageView_;
  std::shared_ptr<ui::ImageView> studentAttIconImageView_;
};

// A plain row of an expired homework: title, teacher and "作业时间：" (no list shows it).
class ZQVOutTimeUpHomeWorkTableViewCell : public ui::TableViewCell {
 public:
  ZQVOutTimeUpHomeWorkTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  static double CellH();
  void createElement();
  void showCell(const ZQVChildUpHomeWorkModel& homework);
  // "yy.MM.dd HH:mm" from "yyyy-MM-dd HH:mm:ss"; a shorter time gives what it holds of that stretch.
  static std::string shortTime(const std::string& time);
  const std::shared_ptr<ui::Label>& homeTitleLabel() const { return homeTitleLabel_; }
  const std::shared_ptr<ui::Label>& teacherLabel() const { return teacherLabel_; }
  const std::shared_ptr<ui::Label>& homeWorkTime() const { return homeWorkTime_; }

 private:
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ui::Label> homeTitleLabel_;
  std::shared_ptr<ui::Label> teacherLabel_;
  std::shared_ptr<ui::Label> homeWorkTime_;
};

// A plain row of a finished homework with its score and rank (no list shows it).
class ZQVFinishedHomeWorkTableViewCell : public ui::TableViewCell {
 public:
  ZQVFinishedHomeWorkTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  static double CellH();
  void createElement();
  void showCell(const ZQVChildUpHomeWorkModel& homework);
  // Above 60 green, exactly 60 orange, below red.
  static ui::Color scoreColor(const std::string& score);
  const std::shared_ptr<ui::Label>& homeTitleLabel() const { return homeTitleLabel_; }
  const std::shared_ptr<ui::Label>& teacherLabel() const { return teacherLabel_; }
  const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
  const std::shared_ptr<ui::Label>& rankLabel() const { return rankLabel_; }

 private:
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ui::Label> homeTitleLabel_;
  std::shared_ptr<ui::Label> teacherLabel_;
  std::shared_ptr<ui::Label> scoreLabel_;
  std::shared_ptr<ui::Label> rankLabel_;
};

// An empty row class.
class ZQVChildHomeworkRecordTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
};
