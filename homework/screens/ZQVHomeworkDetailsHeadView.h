#pragma once
#include <memory>
#include <string>

#include "homework/ZQVChildUpHomeWorkModel.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class Label;
}

// The header of the online, offline and spoken detail screens: kind and subject, title, teacher and
// date, the remaining-time pill, a score tag at the top right and a bottom line. `homeworkType` is
// the screen state (0 unfinished, 1 finished, 2 expired). The view grows with a long title.
class ZQVHomeworkDetailsHeadView : public ui::View {
 public:
  using ui::View::View;
  static std::shared_ptr<ZQVHomeworkDetailsHeadView> initWithFrame(const ui::Rect& frame, const HomeWorkPtr& homework,
                                                                  int homeworkType);
  // With the total grade of a spoken homework (1 to 4; 0 not given, -1 not yet complete).
  static std::shared_ptr<ZQVHomeworkDetailsHeadView> initWithFrame(const ui::Rect& frame, const HomeWorkPtr& homework,
                                                                  int homeworkType, int totalAverageScore);

  // Score colours by band: 90+ green, 80-89 blue, 60-79 orange, anything else red.
  static ui::Color scoreGetColor(const std::string& score);
  static ui::Color scoreGetColorAlpha(const std::string& score);
  static ui::Color spokenScoreGetColorAlpha(const std::string& score);
  // Orange while three hours or more are left before `endTime`, red otherwise.
  static ui::Color timeGetClor(const std::string& endTime);
  // "D" to "A" for 1 to 4, "?" otherwise.
  static std::string spokenScoreGetText(int grade);

  static ui::Color green() { return ui::Color::rgb256(99, 163, 9); }
  static ui::Color blue() { return ui::Color::rgb256(74, 144, 226); }
  static ui::Color orange() { return ui::Color::rgb256(245, 166, 35); }
  static ui::Color red() { return ui::Color::rgb256(252, 97, 86); }
  static ui::Color lineGrey() { return ui::Color::rgb256(204, 204, 204); }

  const HomeWorkPtr& homework() const { return homework_; }
  int homeworkType() const { return homeworkType_; }
  int averageScore() const { return averageScore_; }
  const std::shared_ptr<ui::Label>& typeLabel() const { return typeLabel_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const char* className() const override { return "ZQVHomeworkDetailsHeadView"; }

 private:
  void showChildHeadView();
  void showScoreLabel();
  void homeWorkTitle();
  void homeWorkSubjectType();
  void teacherSendTime();
  void remainTimeTest();
  void placeScoreTag(double width);

  HomeWorkPtr homework_;
  int homeworkType_ = 0;
  int averageScore_ = 0;
  std::shared_ptr<ui::Label> typeLabel_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Label> statusLabel_;
  std::shared_ptr<ui::Label> scoreLabel_;
  std::shared_ptr<ui::View> lineView_;
};
