/*
 * Lays out a score block from top to bottom: an optional system comment, the grey score box, then
 * an optional teacher's area with text and a voice player. The constructor creates all the
 * subviews once, and each call to show a model hides, fills and moves them, every part being
 * placed from the bottom of the one above. The view finally sets its own height. The static height
 * method reaches the same total from the model alone, using the same text builders, so both have
 * to change together.
 */
#include "studyfeed/cards/ZQVSpokenScoreView.h"

#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVChildReadView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

namespace spoken_score_view_detail {

ui::Font bodyFont() { return feedcard::font(15, 15, 14, 14); }
ui::Font keyFont() { return feedcard::font(14, 13, 12, 12); }
ui::Font valueFont() { return feedcard::font(16, 16, 15, 15); }
double textWidth() { return feedcard::screenWidth() - 60; }

// Used for drawing and for measuring alike; the line spacing is part of the text, so the measured
// height includes it.
ui::AttributedString commentText(const std::string& comment) {
  ui::AttributedString text;
  text.append(feedcard::run(comment, bodyFont(), feedcard::grey(51)));
  text.lineSpacing = 5;
  return text;
}

ui::AttributedString teacherText(const std::string& comment) {
  ui::AttributedString text;
  // The line break puts the heading on a line of its own, and the comment below it is indented
  // with spaces.
  text.append(feedcard::run("老师点评：\n", feedcard::font(16, 16, 15, 15), feedcard::rgb(245, 166, 35)));
  text.append(feedcard::run("       " + comment, bodyFont(), feedcard::grey(51)));
  text.lineSpacing = 5;
  return text;
}

ui::Size measuredText(const ui::AttributedString& text) {
  return ZQVCustomExtraUI::attributedText(text, {textWidth(), 500});
}

// Both codes have to match; any other pair shows the plain score.
bool withClassAverage(const ZQVStudyDynamicModel& item) {
  return item.learningDynaType == "3" && item.homeworkType == "2";
}

ui::Color levelColor(const std::string& grade) {
  if (grade == "1") return feedcard::rgb(99, 163, 9);
  if (grade == "2") return feedcard::rgb(74, 144, 226);
  if (grade == "3") return feedcard::rgb(245, 166, 35);
  // Every grade other than "1", "2" or "3" ends up here. The caller handles an empty grade itself
  // and uses black.
  return feedcard::rgb(252, 97, 86);
}

}  // namespace spoken_score_view_detail

using namespace spoken_score_view_detail;

ZQVSpokenScoreView::ZQVSpokenScoreView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  const double width = feedcard::screenWidth();
  systemCommentLabel_ = feedcard::makeLabel(bodyFont(), feedcard::grey(51), 0);
  systemCommentLabel_->setFrame({15, 15, width - 30, 0});
  addSubview(systemCommentLabel_);

  scoreTextView_ = std::make_shared<ui::View>();
  scoreTextView_->setBackgroundColor(feedcard::grey(247));
  scoreTextView_->setCornerRadius(3);
  addSubview(scoreTextView_);
  keyLabel1_ = feedcard::makeLabel(keyFont(), feedcard::grey(120));
  keyLabel1_->setText("成绩：");
  const ui::Size key = feedcard::measured(keyFont(), "成绩：", {500, 500});
  keyLabel1_->setFrame({16, 20, key.width, key.height});
  scoreTextView_->addSubview(keyLabel1_);
  valueLabel1_ = feedcard::makeLabel(valueFont(), ui::Color::black());
  valueLabel1_->setText(" ");
  const double valueHeight = feedcard::measured(valueFont(), " ", {500, 500}).height;
  valueLabel1_->setFrame({feedcard::rightOf(*keyLabel1_), feedcard::bottomOf(*keyLabel1_) - valueHeight, 200, valueHeight});
  scoreTextView_->addSubview(valueLabel1_);
  // A provisional frame; showScoreViewWithModel sets it again for each model.
  scoreTextView_->setFrame(
      {15, feedcard::bottomOf(*systemCommentLabel_) + 15, width - 60, feedcard::bottomOf(*keyLabel1_) + 20});

  teacherCommentContentView_ = std::make_shared<ui::View>();
  addSubview(teacherCommentContentView_);
  teacherCommentLabel_ = feedcard::makeLabel(bodyFont(), feedcard::grey(51), 0);
  teacherCommentContentView_->addSubview(teacherCommentLabel_);
  teacherVoiceView_ = std::make_shared<ZQVChildReadView>(ui::Rect{0, 0, width - 30, 60});
  teacherVoiceView_->setVoiceViewTitle("老师给的语音点评");
  teacherCommentContentView_->addSubview(teacherVoiceView_);
}

void ZQVSpokenScoreView::showScoreViewWithModel(const ZQVStudyDynamicModel& item) {
  // 1. The score, with the class average for a closed spoken homework.
  const bool average = withClassAverage(item);
  keyLabel1_->setText(average ? "成绩/班平均：" : "成绩：");
  if (average) {
    ui::AttributedString value;
    value.append(feedcard::run(item.scoreText, valueFont(), feedcard::grey(51)));
    value.append(feedcard::run(" / " + item.scoreClsAvg, keyFont(), feedcard::grey(120)));
    valueLabel1_->setAttributedText(value);
    const double width = ZQVCustomExtraUI::attributedText(value, {200, 200}).width;
    // The origin is a placeholder: moveTo below places the label once the key has its final width.
    // The constructor's height is kept.
    valueLabel1_->setFrame({0, 0, width, valueLabel1_->frame().height()});
  } else {
    valueLabel1_->setText(item.scoreText);
    valueLabel1_->setFont(valueFont());
    // Font and colour are set on each call, since the same label may have shown the two-part
    // average text before.
    valueLabel1_->setTextColor(item.scoreOriginal.empty() ? ui::Color::black() : levelColor(item.scoreOriginal));
    valueLabel1_->setFrame({0, 0, 200, valueLabel1_->frame().height()});
  }
  const auto key = keyLabel1_->frame();
  // The key is measured in the body font, which is larger than the key font it is drawn in, so the
  // frame is wider than the text. The average form takes 10 off that.
  const double keyWidth =
      feedcard::measured(bodyFont(), keyLabel1_->text(), {textWidth(), 500}).width - (average ? 10 : 0);
  keyLabel1_->setFrame({key.x(), key.y(), keyWidth, key.height()});
  // Comes after both frames are set, because it needs the key's right edge and the value's height
  // to align the two bottoms.
  feedcard::moveTo(*valueLabel1_, feedcard::rightOf(*keyLabel1_),
                   feedcard::bottomOf(*keyLabel1_) - valueLabel1_->frame().height());

  // 2. The system comment above the box.
  const double boxHeight = feedcard::bottomOf(*keyLabel1_) + 20;
  if (!item.commentSystem.empty()) {
    const auto text = commentText(item.commentSystem);
    const ui::Size size = measuredText(text);
    systemCommentLabel_->setAttributedText(text);
    systemCommentLabel_->setHidden(false);
    systemCommentLabel_->setFrame({15, 15, size.width, size.height});
    scoreTextView_->setFrame({15, feedcard::bottomOf(*systemCommentLabel_) + 15, textWidth(), boxHeight});
  } else {
    systemCommentLabel_->setHidden(true);
    // Without a comment the box moves up to the top margin, so a reused view keeps no gap from an
    // earlier model.
    scoreTextView_->setFrame({15, 15, textWidth(), boxHeight});
  }

  // 3. The teacher's written and spoken comments.
  teacherCommentContentView_->setHidden(true);
  // Height of the written comment, 0 when there is none. The container starts hidden, and either
  // the written or the voice part shows it again.
  double written = 0;
  const bool hasWritten = !item.teacherComment.empty();
  if (hasWritten) {
    const auto text = teacherText(item.teacherComment);
    const ui::Size size = measuredText(text);
    teacherCommentLabel_->setAttributedText(text);
    teacherCommentLabel_->setFrame({15, 0, size.width, size.height});
    teacherCommentLabel_->setHidden(false);
    teacherCommentContentView_->setHidden(false);
    written = size.height;
  } else {
    teacherCommentLabel_->setHidden(true);
  }
  double area = written;
  if (!item.scoreAudioPath.empty()) {
    teacherVoiceView_->setHidden(false);
    teacherCommentContentView_->setHidden(false);
    // The notice id given here ties the player to its feed item; setButtonStyleWithNoticeId later
    // passes on the id that is playing.
    auto player = teacherVoiceView_->childVoiceView();
    player->setVoiceTime(item.scoreAudioLength);
    player->setVoiceUrls({item.scoreAudioPath});
    player->setNoticeId(item.noticeId);
    // Reads the bottom of the written comment, so that label's frame has to be set first. A voice
    // comment alone starts at the top of the area.
    teacherVoiceView_->setFrame(
        {0, hasWritten ? feedcard::bottomOf(*teacherCommentLabel_) : 0, feedcard::screenWidth() - 30, 60});
    area = written + 60;
  } else {
    teacherVoiceView_->setHidden(true);
    // A written comment with no player below it needs its own bottom margin of 20.
    if (hasWritten) area = written + 20;
  }
  // Below the box, a written comment 100 high takes 20 + 100 + 60 = 180 with a voice comment and
  // 20 + 100 + 20 = 140 without. A voice comment alone takes 60.
  teacherCommentContentView_->setFrame(
      {0, feedcard::bottomOf(*scoreTextView_) + (hasWritten ? 20 : 0), frame().width(), area});

  // 4. The block ends under the last thing it shows.
  feedcard::setHeight(*this, teacherCommentContentView_->isHidden() ? feedcard::bottomOf(*scoreTextView_) + 20
                                                                  : feedcard::bottomOf(*teacherCommentContentView_));
}

double ZQVSpokenScoreView::viewHeightModel(const ZQVStudyDynamicModel& item) {
  // Follows showScoreViewWithModel part by part: the top margin, the comment with 15 below it, the
  // box, then the teacher's area.
  double height = 15;
  if (!item.commentSystem.empty()) height = 15 + measuredText(commentText(item.commentSystem)).height + 15;
  // The short key is measured even for the average form, because the key label keeps the height
  // the constructor gave it from this text.
  height += 20 + feedcard::measured(keyFont(), "成绩：", {500, 500}).height + 20;
  if (!item.teacherComment.empty()) height += measuredText(teacherText(item.teacherComment)).height + 20;
  // The 60 is the player; the 20 is the bottom margin, which applies both after a written comment
  // and straight after the box.
  height += item.scoreAudioPath.empty() ? 20 : 60;
  return height;
}

void ZQVSpokenScoreView::setButtonStyleWithNoticeId(const std::string& playingNoticeId) {
  // The voice view exists from construction on, so this may be called before a model is shown.
  teacherVoiceView_->setButtonStyleWithNoticeId(playingNoticeId);
}
