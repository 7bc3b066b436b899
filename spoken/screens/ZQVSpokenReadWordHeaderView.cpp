/*
 * Shows how many items a homework has for one type, next to the letter grade of their average. The
 * type string picks both the list that is counted and the average that is graded. The first grade
 * and later changes are drawn by the same step, so letter, text colour and background stay in
 * accord.
 */
#include "spoken/screens/ZQVSpokenReadWordHeaderView.h"

#include "foundation/ZQVCustomExtra.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "ui/Label.h"

namespace spoken_header_detail {
// A list that is absent counts as 0, just like an empty one.
template <class List>
std::size_t sizeOf(const std::optional<List>& list) {
  return list ? list->size() : 0;
}
}  // namespace spoken_header_detail

std::shared_ptr<ZQVSpokenReadWordHeaderView> ZQVSpokenReadWordHeaderView::initWithFrame(
    const ui::Rect& frame, const std::shared_ptr<ZQVSpokenHomeWorkModel>& homework, const std::string& type,
    const ui::Color& numberLabelCorol) {
  auto view = std::make_shared<ZQVSpokenReadWordHeaderView>(frame);
  view->countLabelColor_ = numberLabelCorol;
  view->setBackgroundColor(ui::Color::clear());
  view->spokenHomework_ = homework;
  view->type_ = type;
  // Must come last: the labels are filled from the colour, homework and type set above, and
  // nothing here rewrites the count later.
  view->createSubView();
  return view;
}

std::string ZQVSpokenReadWordHeaderView::scoreExchangeToText(const std::string& average) {
  // Whole strings are compared, so an average of "3.0" gives the dash, not "B".
  if (average == "4") return "A";
  if (average == "3") return "B";
  if (average == "2") return "C";
  if (average == "1") return "D";
  return "\u2014";
}

ui::Color ZQVSpokenReadWordHeaderView::colorOfLetter(const std::string& letter) {
  if (letter == "A") return ui::Color::rgb256(99, 163, 9);
  if (letter == "B") return ui::Color::rgb256(74, 144, 226);
  if (letter == "C") return ui::Color::rgb256(245, 166, 35);
  return ui::Color::rgb256(252, 97, 86);
}

const std::shared_ptr<ui::View>& ZQVSpokenReadWordHeaderView::bgView() {
  // Built on first use and then reused. The inset of 10 on each side turns a 375 by 68.5 header
  // into a 355 by 48.5 box.
  if (!bgView_) {
    const auto b = bounds();
    bgView_ = std::make_shared<ui::View>(ui::Rect{10, 10, b.width() - 20, b.height() - 20});
    bgView_->setBackgroundColor(ui::Color::white());
    bgView_->setCornerRadius(3);
    bgView_->setClipsToBounds(true);
    addSubview(bgView_);
  }
  return bgView_;
}

void ZQVSpokenReadWordHeaderView::createSubView() {
  addNumberLabel();
  addScoreLabel();
}

std::string ZQVSpokenReadWordHeaderView::spokenHomeworkItemCount() const {
  using spoken_header_detail::sizeOf;
  std::size_t count = 0;
  if (spokenHomework_) {
    const auto& h = *spokenHomework_;
    // Types "1" and "5" both count the word list; an unknown type leaves the count at 0.
    if (type_ == "1" || type_ == "5") count = sizeOf(h.wordList);
    if (type_ == "2") count = sizeOf(h.sentenceList);
    if (type_ == "3") count = sizeOf(h.dialogList);
    if (type_ == "4") count = sizeOf(h.extraSentenceList);
  }
  return std::to_string(count);
}

std::string ZQVSpokenReadWordHeaderView::average() const {
  // No homework, like an unknown type, yields an empty average, which ends up as a red dash.
  if (!spokenHomework_) return {};
  const auto& h = *spokenHomework_;
  if (type_ == "1" || type_ == "5") return h.wordAvgScore;
  if (type_ == "2") return h.sentenceAvgScore;
  if (type_ == "3") return h.dialogAvgScore;
  if (type_ == "4") return h.extraSentenceAvgScore;
  return {};
}

std::string ZQVSpokenReadWordHeaderView::spokenHomeworkItemScore() const { return scoreExchangeToText(average()); }

// Worked out from the homework record, so a letter shown through changeScoreText does not alter
// this colour.
ui::Color ZQVSpokenReadWordHeaderView::textColor() const { return colorOfLetter(spokenHomeworkItemScore()); }

ui::Color ZQVSpokenReadWordHeaderView::textBgColor() const { return textColor().withAlpha(0.2); }

void ZQVSpokenReadWordHeaderView::addNumberLabel() {
  const auto& box = bgView();
  numberLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 0, box->frame().width() - 10, box->frame().height()});
  const auto plain = ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16));
  const auto large = ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(24, 24, 23, 23));
  ui::AttributedString text;
  text.append({.text = "共 ", .font = plain, .color = ui::Color::black()});
  text.append({.text = spokenHomeworkItemCount(), .font = large, .color = countLabelColor_});
  text.append({.text = " 个", .font = plain, .color = ui::Color::black()});
  numberLabel_->setAttributedText(text);
  box->addSubview(numberLabel_);
}

void ZQVSpokenReadWordHeaderView::addScoreLabel() {
  const auto& box = bgView();
  const double h = 40;
  // The pill reaches 10 past the box's right edge, and the box clips it: with a box 355 wide it
  // runs from 266.5 to 365, leaving 88.5 visible. In a box 48.5 high its top is at 4.25.
  scoreLabel_ = std::make_shared<ui::Label>(
      ui::Rect{box->frame().width() - 88.5, (box->frame().height() - h) / 2, 98.5, h});
  scoreLabel_->setTextAlignment(ui::TextAlignment::Center);
  // A radius of half the height makes the left end a half circle; the right end stays square where
  // it is cut off.
  scoreLabel_->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::BottomLeft, h / 2);
  box->addSubview(scoreLabel_);
  // showLetter writes to scoreLabel_ without a check, so the label has to exist by now.
  showLetter(spokenHomeworkItemScore());
}

void ZQVSpokenReadWordHeaderView::showLetter(const std::string& letter) {
  const ui::Color color = colorOfLetter(letter);
  ui::AttributedString text;
  text.append({.text = "得分 ", .font = ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 14, 13, 13)),
               .color = color});
  text.append({.text = letter, .font = ui::Font::named("Helvetica-Bold", 24), .color = color});
  text.alignment = ui::TextAlignment::Center;
  scoreLabel_->setAttributedText(text);
  scoreLabel_->setBackgroundColor(color.withAlpha(0.2));
}

// Expects the number text "1" to "4", not a letter: passing "A" would show the dash.
void ZQVSpokenReadWordHeaderView::changeScoreText(const std::string& average) {
  showLetter(scoreExchangeToText(average));
}
