/*
 * Shows a two-coloured statement with advice beneath it, and gives the block's height without
 * building one. The constructor lays out the statement only; one of the two advice methods must
 * follow, and it adds the second label and resizes the view to fit. The static heights are worked
 * out from sample sentences with the same vertical gaps.
 */
#include "studyfeed/cards/ZQVUnfinishedView.h"

#include "studyfeed/cards/FeedCardStyle.h"
#include "sys/Config.h"

namespace unfinished_view_detail {

constexpr char kStatement[] = "本次作业 未能按时完成";
ui::Font statementFont() { return feedcard::font(15, 15, 14, 14); }
ui::Font adviceFont() { return feedcard::font(14, 14, 13, 13); }
ui::TextRun plain(const std::string& text) { return feedcard::run(text, adviceFont(), feedcard::grey(120)); }
ui::TextRun highlight(const std::string& text) { return feedcard::run(text, adviceFont(), feedcard::rgb(116, 175, 5)); }

double heightFor(const std::string& sample) {
  const double statement = feedcard::measured(statementFont(), kStatement, {500, 500}).height;
  const double advice = feedcard::measured(statementFont(), sample, {feedcard::screenWidth() - 60, 500}).height;
  // The 20 lies above the statement, and the 30 is the 10 between the texts plus the 20 below, as
  // in showAdvice. Texts of 18 and 36 give 104.
  return statement + 20 + advice + 30;
}

}  // namespace unfinished_view_detail

using namespace unfinished_view_detail;

ZQVUnfinishedView::ZQVUnfinishedView(const ui::Rect& frame) : ui::View(frame) {
  // The size is measured on the joined sentence, so the two coloured runs below must together
  // spell exactly kStatement.
  const ui::Size size = feedcard::measured(statementFont(), kStatement, {500, 500});
  unfinishedLabel_ = feedcard::makeLabel(statementFont(), ui::Color::black());
  ui::AttributedString statement;
  statement.append(feedcard::run("本次作业", statementFont(), ui::Color::black()));
  statement.append(feedcard::run(" 未能按时完成", statementFont(), feedcard::rgb(255, 121, 104)));
  unfinishedLabel_->setAttributedText(statement);
  unfinishedLabel_->setFrame({15, 20, size.width, size.height});
  addSubview(unfinishedLabel_);
}

void ZQVUnfinishedView::upHomeworkRemindText() {
  ui::AttributedString advice;
  advice.append(plain("请督促孩子使用"));
  advice.append(highlight("电脑"));
  advice.append(plain("登录"));
  advice.append(highlight("岚舟网(" + sys::Config::string("website") + ")"));
  advice.append(plain("补练作业"));
  showAdvice(advice);
}

void ZQVUnfinishedView::spokenHomeworkRemindText() {
  ui::AttributedString advice;
  advice.append(plain("请督促孩子补练作业"));
  showAdvice(advice);
}

// Call this once per view, as each call creates and adds another label.
void ZQVUnfinishedView::showAdvice(const ui::AttributedString& text) {
  ui::AttributedString advice = text;
  // The spacing has to be set before measuring, since it adds to the height of wrapped text.
  advice.lineSpacing = 5;
  const ui::Size size = ZQVCustomExtraUI::attributedText(advice, {feedcard::screenWidth() - 60, 500});
  remindLabel_ = feedcard::makeLabel(adviceFont(), feedcard::grey(120), 0);
  remindLabel_->setAttributedText(advice);
  remindLabel_->setFrame({15, feedcard::bottomOf(*unfinishedLabel_) + 10, size.width, size.height});
  addSubview(remindLabel_);
  // Keeps the position the view was given, but replaces its width and height.
  setFrame({frame().x(), frame().y(), feedcard::screenWidth() - 30, feedcard::bottomOf(*remindLabel_) + 20});
}

double ZQVUnfinishedView::viewHeight() {
  return heightFor("请督促孩子登录 岚舟网(" + sys::Config::string("website") + ") 补练作业");
}

double ZQVUnfinishedView::viewHeightSpoken() { return heightFor("请点击下方按钮进入英语口语作业补练作业"); }
