/*
 * Builds and fills the results box of a homework card in one of two forms, fixed at construction
 * by end_. The constructor creates the labels and stacks them from measured text heights; the show
 * methods later write a model's values into the same labels. For the end form, showing a model
 * also refits the labels beside the pills and moves the box below the comment. The static height
 * methods repeat the layout arithmetic without a view, so a margin or font changed in one place
 * has to be changed in the other.
 */
#include "studyfeed/cards/ZQVScoreView.h"

#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Text.h"

namespace score_view_detail {

ui::Font bigFont() { return feedcard::font(16, 16, 15, 15); }
ui::Font smallFont() { return feedcard::font(14, 13, 12, 12); }
ui::Font commentFont() { return feedcard::font(15, 15, 14, 14); }
// The measured space matches the placeholder that initElements puts in the value labels, so the
// rows can be laid out before a model arrives.
double valueHeight() { return feedcard::measured(bigFont(), " ", {500, 500}).height; }

ui::TextRun big(const std::string& text) { return feedcard::run(text, bigFont(), ui::Color::black()); }
ui::TextRun small(const std::string& text, const ui::Color& color) { return feedcard::run(text, smallFont(), color); }

// The child's time: minutes only from one minute on.
void appendTime(ui::AttributedString& text, const std::string& milliseconds) {
  // "125000" gives 2分5秒, "59999" gives 59秒 and "60000" gives 1分0秒: the seconds are written even
  // when they are zero.
  const int minutes = ZQVScoreView::minutesOf(milliseconds);
  if (minutes > 0) {
    text.append(big(std::to_string(minutes)));
    text.append(small("分", ui::Color::black()));
  }
  text.append(big(std::to_string(ZQVScoreView::secondsOf(milliseconds))));
  text.append(small("秒", ui::Color::black()));
}

// Must use the same font, width and 500 limit as the measuring in showScoreViewEndWithModel, or
// the reported height no longer fits the comment drawn.
double commentHeight(const std::string& comment) {
  return feedcard::measured(commentFont(), comment, {feedcard::screenWidth() - 60, 500}).height;
}

}  // namespace score_view_detail

using namespace score_view_detail;

ZQVScoreView::ZQVScoreView(const ui::Rect& frame) : ZQVScoreView(frame, false) {}

// end_ is set before the body runs because initElements reads it to choose the rows and keys.
ZQVScoreView::ZQVScoreView(const ui::Rect& frame, bool end) : ui::View(frame), end_(end) {
  initElements();
  if (end_) {
    setElementsFrameEnd();
  } else {
    setElementsFrame();
  }
  // The 30 is the 15 left above the box plus 15 below it.
  feedcard::setHeight(*this, bgView_->frame().height() + 30);
}

std::shared_ptr<ZQVScoreView> ZQVScoreView::initEndHomeworkWithFrame(const ui::Rect& frame) {
  // Plain new is needed because the two-argument constructor is private and std::make_shared could
  // not call it.
  return std::shared_ptr<ZQVScoreView>(new ZQVScoreView(frame, true));
}

void ZQVScoreView::initElements() {
  bgView_ = std::make_shared<ui::View>();
  bgView_->setBackgroundColor(feedcard::grey(247));
  bgView_->setCornerRadius(3);
  addSubview(bgView_);
  static const char* const kResultKeys[] = {"成绩：", "用时：", "错题数："};
  static const char* const kEndKeys[] = {"班级排名：", "成绩/班平均：", "用时/班平均：", "错题数："};
  const int rows = end_ ? 4 : 3;
  for (int i = 0; i < rows; ++i) {
    keyLabels_[i] = feedcard::makeLabel(smallFont(), feedcard::grey(120));
    keyLabels_[i]->setText(end_ ? kEndKeys[i] : kResultKeys[i]);
    bgView_->addSubview(keyLabels_[i]);
    valueLabels_[i] = feedcard::makeLabel(bigFont(), ui::Color::black());
    valueLabels_[i]->setText(" ");
    bgView_->addSubview(valueLabels_[i]);
  }
  // The result form stops here, so its keyLabels_[3], valueLabels_[3] to valueLabels_[5] and
  // commentLabel_ stay null.
  if (!end_) return;
  // These two are the pills, which callers reach as valueLabel(5) and valueLabel(6). Clipping lets
  // the corner radius set later round off their background.
  for (int i : {4, 5}) {
    valueLabels_[i] = feedcard::makeLabel(smallFont(), ui::Color::white());
    valueLabels_[i]->setTextAlignment(ui::TextAlignment::Center);
    valueLabels_[i]->setClipsToBounds(true);
    bgView_->addSubview(valueLabels_[i]);
  }
  commentLabel_ = feedcard::makeLabel(commentFont(), ui::Color::black(), 0);
  addSubview(commentLabel_);
}

void ZQVScoreView::setElementsFrame() {
  const double width = frame().width();
  // The third key sets the width of the whole key column so that the values line up. In both forms
  // no other key has more characters.
  const ui::Size key = feedcard::measured(smallFont(), keyLabels_[2]->text(), {500, 500});
  keyLabels_[0]->setFrame({16, 20, key.width, key.height});
  keyLabels_[1]->setFrame({16, feedcard::bottomOf(*keyLabels_[0]) + 10, key.width, key.height});
  keyLabels_[2]->setFrame({16, feedcard::bottomOf(*keyLabels_[1]) + 10, key.width, key.height});
  bgView_->setFrame({15, 15, width - 30, feedcard::bottomOf(*keyLabels_[2]) + 20});
  const double value = valueHeight();
  for (int i = 0; i < 3; ++i) {
    // Keys and values differ in font size, so their bottoms are aligned instead of their tops:
    // with a key bottom at 36 and a value height of 19, the value starts at 17.
    valueLabels_[i]->setFrame({feedcard::rightOf(*keyLabels_[2]), feedcard::bottomOf(*keyLabels_[i]) - value,
                               bgView_->frame().width() - 15 - key.width, value});
  }
}

void ZQVScoreView::setElementsFrameEnd() {
  // Has to run first: it places rows one to three, and the fourth row hangs below the third. The
  // box frame it sets is then replaced by a taller one.
  setElementsFrame();
  const ui::Size key = keyLabels_[2]->frame().size;
  keyLabels_[3]->setFrame({16, feedcard::bottomOf(*keyLabels_[2]) + 10, key.width, key.height});
  bgView_->setFrame({15, 15, frame().width() - 30, feedcard::bottomOf(*keyLabels_[3]) + 20});
  const double value = valueHeight();
  valueLabels_[3]->setFrame({feedcard::rightOf(*keyLabels_[2]), feedcard::bottomOf(*keyLabels_[3]) - value,
                             bgView_->frame().width() - 15 - key.width, value});
}

int ZQVScoreView::minutesOf(const std::string& milliseconds) {
  return static_cast<int>(sys::integerValue(milliseconds) / 60000);
}

int ZQVScoreView::secondsOf(const std::string& milliseconds) {
  // The remainder after minutesOf: 125000 ms is 125 s, which leaves 5 beside the 2 minutes.
  // Fractions of a second are dropped.
  return static_cast<int>((sys::integerValue(milliseconds) / 1000) % 60);
}

void ZQVScoreView::showScoreViewWithModel(const ZQVStudyDynamicModel& item) {
  ui::AttributedString score;
  // The values go in the order of kResultKeys: score, time, wrong questions. No frame changes
  // here.
  score.append(big(item.scoreNum));
  score.append(small("分", feedcard::grey(120)));
  valueLabels_[0]->setAttributedText(score);
  ui::AttributedString time;
  appendTime(time, item.usedTime);
  valueLabels_[1]->setAttributedText(time);
  ui::AttributedString wrong;
  wrong.append(big(item.wrongQuestionCnt));
  wrong.append(small("题", feedcard::grey(120)));
  valueLabels_[2]->setAttributedText(wrong);
}

void ZQVScoreView::showScoreViewEndWithModel(const ZQVStudyDynamicModel& item) {
  // The result form has no fourth key and no comment label, and both are dereferenced below.
  if (!end_) return;
  const double width = frame().width();
  // The key labels keep their places inside the box, so this height is the same on each call;
  // moving the box carries its rows along.
  const double boxHeight = feedcard::bottomOf(*keyLabels_[3]) + 20;
  if (!item.commentSystem.empty()) {
    const ui::Size size = feedcard::measured(commentFont(), item.commentSystem, {feedcard::screenWidth() - 60, 500});
    commentLabel_->setText(item.commentSystem);
    commentLabel_->setFrame({15, 15, size.width, size.height});
    bgView_->setFrame({15, feedcard::bottomOf(*commentLabel_) + 15, width - 30, boxHeight});
  } else {
    // Clears what an earlier model may have left and brings the box back to the top margin.
    commentLabel_->setText("");
    bgView_->setFrame({15, 15, width - 30, boxHeight});
  }

  // Place in the class, with a red pill when it rose.
  auto& rank = valueLabels_[0];
  rank->setText(item.rank);
  const ui::Size rankSize = feedcard::measured(bigFont(), item.rank, {500, 500});
  // The label shrinks to its text so that the pill can start 5 to the right of it.
  rank->setFrame({rank->frame().x(), rank->frame().y(), rankSize.width, rankSize.height});
  auto& rise = valueLabels_[4];
  // A change of "3" shows 提升3名; "0" or a negative change hides the pill.
  const bool rose = sys::integerValue(item.rankChange) >= 1;
  rise->setText("  提升" + item.rankChange + "名  ");
  rise->setBackgroundColor(ui::Color::red());
  rise->setHidden(!rose);
  const double riseHeight = rank->frame().height();
  rise->setFrame({feedcard::rightOf(*rank) + 5, rank->frame().y(),
                  feedcard::measured(smallFont(), rise->text(), {500, riseHeight}).width, riseHeight});
  rise->setCornerRadius(riseHeight / 2);

  ui::AttributedString score;
  score.append(big(item.scoreNum));
  score.append(small("/" + item.scoreClsAvg + "分", feedcard::grey(120)));
  valueLabels_[1]->setAttributedText(score);

  ui::AttributedString time;
  appendTime(time, item.usedTime);
  const std::string& average = item.usedTimeClsAvg;
  // From one minute on the average has a minutes part: 90000 gives /1分30秒, 45000 gives /45秒.
  if (sys::integerValue(average) >= 60000) {
    time.append(small("/" + std::to_string(minutesOf(average)) + "分" + std::to_string(secondsOf(average)) + "秒",
                      feedcard::grey(120)));
  } else {
    time.append(small("/" + std::to_string(secondsOf(average)) + "秒", feedcard::grey(120)));
  }
  valueLabels_[2]->setAttributedText(time);

  auto& wrong = valueLabels_[3];
  ui::AttributedString count;
  count.append(big(item.wrongQuestionCnt));
  count.append(small("题", feedcard::grey(120)));
  wrong->setAttributedText(count);
  // Just the digits are measured; the extra 20 makes room for the smaller 题 after them.
  const ui::Size countSize = feedcard::measured(bigFont(), item.wrongQuestionCnt, {500, 500});
  wrong->setFrame({wrong->frame().x(), wrong->frame().y(), countSize.width + 20, countSize.height});

  auto& unrevised = valueLabels_[5];
  // Needs at least one wrong question as well as an uncorrected one. The pill's text and frame are
  // left as they were when it is hidden.
  const bool show = sys::integerValue(item.wrongQuestionCnt) >= 1 && sys::integerValue(item.unrevisedWrongQuesCnt) > 0;
  unrevised->setHidden(!show);
  if (show) {
    unrevised->setText("  未订正" + item.unrevisedWrongQuesCnt + "题  ");
    unrevised->setBackgroundColor(feedcard::rgb(245, 166, 35));
    const double height = wrong->frame().height();
    unrevised->setFrame({feedcard::rightOf(*wrong) + 5, wrong->frame().y() + 1,
                         feedcard::measured(smallFont(), unrevised->text(), {500, height}).width, height});
    unrevised->setCornerRadius(height / 2);
    unrevised->setBorderColor(ui::Color::clear());
  }
}

double ZQVScoreView::viewHeight() {
  // The 20 is the two gaps of 10 between rows; the 70 is 20 above and below the rows inside the
  // box and 15 above and below the box. With 17 high lines that is 51 + 90 = 141.
  return 3 * feedcard::measured(smallFont(), " ", {500, 500}).height + 20 + 70;
}

double ZQVScoreView::viewHeightEndModel(const ZQVStudyDynamicModel& item) {
  double height = 4 * feedcard::measured(smallFont(), " ", {500, 500}).height + 30 + 70;
  // The comment adds its own height and the 15 between it and the box; the 15 above it is already
  // in the 70. With 17 high lines and a 40 high comment the total is 68 + 100 + 55 = 223.
  if (!item.commentSystem.empty()) height += commentHeight(item.commentSystem) + 15;
  return height;
}
