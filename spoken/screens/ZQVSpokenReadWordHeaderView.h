#pragma once
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class Label;
}
class ZQVSpokenHomeWorkModel;

// The box above the reading list: "共 N 个" at the left and, in a pill against the right edge,
// "得分 " with the grade letter of the type's average, in the grade's colour.
class ZQVSpokenReadWordHeaderView : public ui::View {
 public:
  static std::shared_ptr<ZQVSpokenReadWordHeaderView> initWithFrame(const ui::Rect& frame,
                                                                    const std::shared_ptr<ZQVSpokenHomeWorkModel>& homework,
                                                                    const std::string& type,
                                                                    const ui::Color& numberLabelCorol);
  static double headerH() { return 68.5; }
  // "A" to "D" for "4" to "1"; "—" for anything else.
  static std::string scoreExchangeToText(const std::string& average);
  // The grade colour of a letter (red for "D" and "—").
  static ui::Color colorOfLetter(const std::string& letter);

  const ui::Color& countLabelColor() const { return countLabelColor_; }
  const std::shared_ptr<ui::View>& bgView();
  const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
  const std::shared_ptr<ui::Label>& numberLabel() const { return numberLabel_; }
  const std::string& type() const { return type_; }
  const std::shared_ptr<ZQVSpokenHomeWorkModel>& spokenHomework() const { return spokenHomework_; }

  std::string spokenHomeworkItemCount() const;
  std::string spokenHomeworkItemScore() const;
  ui::Color textColor() const;
  ui::Color textBgColor() const;
  // Shows a new average's letter and colours in the pill (the homework record is left alone).
  void changeScoreText(const std::string& average);

  const char* className() const override { return "ZQVSpokenReadWordHeaderView"; }
  explicit ZQVSpokenReadWordHeaderView(const ui::Rect& frame) : ui::View(frame) {}

 private:
  void createSubView();
  void addNumberLabel();
  void addScoreLabel();
  std::string average() const;
  void showLetter(const std::string& letter);

  ui::Color countLabelColor_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> numberLabel_;
  std::shared_ptr<ui::Label> scoreLabel_;
  std::string type_;
  std::shared_ptr<ZQVSpokenHomeWorkModel> spokenHomework_;
};
