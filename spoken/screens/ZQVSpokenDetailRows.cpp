/*
 * Builds, measures and fills the rows of the details screen: comment, item kinds, recordings and
 * reminders. Each initWithStyle first calls setUpDetailRow, which makes the white box, and then
 * adds the row's own views to it. The show methods run again on every reuse, so they set or hide
 * what an earlier use may have left behind. Row heights come from static functions that need no
 * cell, and they repeat the gaps and width limits of the layout code; a change to one side has to
 * be made on the other too.
 */
#include "spoken/screens/ZQVSpokenDetailRows.h"

#include <algorithm>

#include "foundation/ZQVCustomExtraUI.h"
#include "spoken/ZQVContinuePlayMorelVoiceView.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVUIPlayButtonView.h"
#include "spoken/screens/ZQVSpokenReadItemCell.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using namespace spoken_detail_rows;

namespace spoken_detail_rows_detail {

// Empty text measures as 0 by 0 without asking the text measurer, so an absent text adds no height
// of its own.
ui::Size measure(const ui::Font& font, const std::string& text, ui::Size limit) {
  return text.empty() ? ui::Size{0, 0} : ZQVCustomExtraUI::adjustWithFont(font, text, limit);
}

// Square dots of the line's height: the first at 3d + 1, each next 2d + 1 further on.
class CommentDots : public ui::View {
 public:
  explicit CommentDots(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::white()); }
  void draw(ui::Canvas& canvas, const ui::Rect&) override {
    const double d = bounds().height();
    // A height of 0 leaves nothing to draw, and at −0.5 or below the step 2d + 1 would no longer
    // move x forward, so the loop would not end.
    if (d <= 0) return;
    for (double x = 3 * d + 1; x < bounds().width(); x += 2 * d + 1) canvas.fillRect({x, 0, d, d}, lineGrey());
  }
  const char* className() const override { return "CommentDots"; }
};

// Both the height calculation and the labels read these by index, so a changed text stays in step,
// but another line needs a change in both places.
const char* const kRemindLines[] = {"1、请把手机暂交给孩子完成作业。", "2、请为孩子提供一个安静的朗读环境。",
                                    "3、请提醒您的孩子大声朗读。"};
const char* const kExpiredLine = "补练作业将不会再把成绩提交给老师，下次请按时完成作业。";

}  // namespace spoken_detail_rows_detail

// --- Teacher's comment ---

std::shared_ptr<ZQVSpokenTeacherCommentTableViewCell> ZQVSpokenTeacherCommentTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVSpokenTeacherCommentTableViewCell>(style, reuseIdentifier);
  // createElement adds to bgView_, which does not exist until setUpDetailRow has run.
  cell->setUpDetailRow();
  cell->createElement();
  return cell;
}

std::shared_ptr<ui::View> ZQVSpokenTeacherCommentTableViewCell::dottedlineView(const ui::Rect& frame) {
  return std::make_shared<spoken_detail_rows_detail::CommentDots>(frame);
}

void ZQVSpokenTeacherCommentTableViewCell::createElement() {
  commentTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 15, bgView_->frame().width() - 30, 20});
  commentTitleLabel_->setText("老师点评：");
  commentTitleLabel_->setFont(font(17, 17, 16, 16));
  commentTitleLabel_->setTextColor(headingOrange());
  bgView_->addSubview(commentTitleLabel_);
}

// Adds up what showTableViewCellCommentModel lays out. With a text 20 high and a voice comment the
// row is 45 + 20 + 30 + 62.5 = 157.5 high; the voice line then starts at 92 and ends at 123.5,
// which leaves 34 points below it.
double ZQVSpokenTeacherCommentTableViewCell::tableViewCellHeightCommentModel(const ZQVSpokenTeacherCommentModel& comment) {
  // 15 above the title, 20 for the title and 10 below it.
  double h = 45;
  const std::string text = comment.teacherScoreText.value_or("");
  if (!text.empty()) {
    // The limit of screen width − 60 is the box's width less 15 on both sides, the same width the
    // text label is measured with; a different one could wrap the text into another number of
    // lines than the height allows for.
    h += spoken_detail_rows_detail::measure(font(15, 15, 14, 14), text, {sys::Device::screenWidth() - 60, 500}).height + 30;
  }
  if (!comment.teacherAudio.value_or("").empty()) h += 62.5;
  return h;
}

void ZQVSpokenTeacherCommentTableViewCell::showTableViewCellCommentModel(const ZQVSpokenTeacherCommentModel& comment) {
  // The box has to have its new size first, because every width below is read from it.
  fitRow(tableViewCellHeightCommentModel(comment));
  commentTitleLabel_->setFrame({15, 15, bgView_->frame().width() - 30, 20});
  const double width = bgView_->frame().width() - 30;
  const std::string text = comment.teacherScoreText.value_or("");
  const bool hasVoice = !comment.teacherAudio.value_or("").empty();
  // Without text the voice line moves up to where the text would start, at y = 45.
  double voiceTop = commentTitleLabel_->frame().maxY() + 10;
  if (!text.empty()) {
    // Made at the first comment with text and kept from then on, so a row that never shows text
    // has no label for it.
    if (!commentTextLabel_) {
      commentTextLabel_ = std::make_shared<ui::Label>();
      commentTextLabel_->setFont(font(15, 15, 14, 14));
      commentTextLabel_->setTextColor(ui::Color::black());
      commentTextLabel_->setNumberOfLines(0);
      bgView_->addSubview(commentTextLabel_);
    }
    const ui::Size size = spoken_detail_rows_detail::measure(commentTextLabel_->font(), text, {width, 500});
    commentTextLabel_->setFrame({15, commentTitleLabel_->frame().maxY() + 10, size.width, size.height});
    commentTextLabel_->setText(text);
    commentTextLabel_->setHidden(false);
    if (hasVoice) {
      // The dotted line stands between text and voice, so it is made just when both are there.
      if (!lineView_) {
        lineView_ = dottedlineView({12, 0, width, 1});
        bgView_->addSubview(lineView_);
      }
      lineView_->setFrame({12, commentTextLabel_->frame().maxY() + 10, width, 1});
      voiceTop = lineView_->frame().maxY() + 16;
    }
  } else if (commentTextLabel_) {
    // Hidden and not removed, so the next comment with text can use the same label.
    commentTextLabel_->setHidden(true);
  }
  // A reused row may still hold the line from a comment that had both parts. It is dropped here
  // and made anew when both appear again.
  if ((text.empty() || !hasVoice) && lineView_) {
    lineView_->removeFromSuperview();
    lineView_.reset();
  }
  if (hasVoice) {
    createTeacherVoiceViewModel(comment, {15, voiceTop, width, 31.5});
  } else if (teacherVoiceView_) {
    // Keeps the voice part of an earlier comment from showing in a reused row.
    teacherVoiceView_->setHidden(true);
  }
}

// Makes the voice line once, then moves and refills it on each call; its top depends on the height
// of the text, so the frame cannot be kept from the last use.
void ZQVSpokenTeacherCommentTableViewCell::createTeacherVoiceViewModel(const ZQVSpokenTeacherCommentModel& comment,
                                                                       const ui::Rect& frame) {
  if (!teacherVoiceView_) {
    teacherVoiceView_ = std::make_shared<ui::View>(frame);
    teacherVoiceView_->setBackgroundColor(ui::Color::clear());
    teacherVoiceLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, frame.width(), frame.height()});
    teacherVoiceLabel_->setText("老师的语音点评");
    teacherVoiceLabel_->setFont(font(16, 16, 15, 15));
    teacherVoiceLabel_->setTextColor(ui::Color::black());
    teacherVoiceView_->addSubview(teacherVoiceLabel_);
    bgView_->addSubview(teacherVoiceView_);
  }
  teacherVoiceView_->setFrame(frame);
  teacherVoiceLabel_->setFrame({0, 0, frame.width(), frame.height()});
  // An earlier comment without a voice may have hidden it.
  teacherVoiceView_->setHidden(false);
  showVoice(comment);
}

void ZQVSpokenTeacherCommentTableViewCell::showVoice(const ZQVSpokenTeacherCommentModel& comment) {
  const double width = teacherVoiceView_->frame().width();
  if (!playButtonView_) {
    playButtonView_ = ZQVUIPlayButtonView::initWithFrame({0, 0, 0, 0});
    teacherVoiceView_->addSubview(playButtonView_);
  }
  // The button takes the right end of the line. On a screen 375 wide the line is 315 wide, so the
  // button starts at x = 175.
  playButtonView_->setFrame({width - 140, 0, 140, 31.5});
  auto voice = std::make_shared<ZQVRecordingVoiceModel>();
  voice->url = comment.teacherAudio.value_or("");
  // The length is divided by 1000 in whole numbers: "12800" becomes "12", and a missing length
  // becomes "0".
  voice->voiceTime = std::to_string(sys::integerValue(comment.teacherAudioLength.value_or("")) / 1000);
  playButtonView_->setVoiceTime(voice->voiceTime);
  playButtonView_->setRecordingVoiceModel(voice);
  playButtonView_->isVoicePlayThisVoice();
}

// --- Item rows ---

std::shared_ptr<ZQVSpokenHomeworkItemsTableViewCell> ZQVSpokenHomeworkItemsTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVSpokenHomeworkItemsTableViewCell>(style, reuseIdentifier);
  cell->setUpDetailRow();
  cell->createElement();
  return cell;
}

// Puts the white box into a grey layer of its own. From then on the box's frame counts from that
// layer and not from the row.
void ZQVSpokenHomeworkItemsTableViewCell::createElement() {
  // The grey layer under the box shows through as border and dividing lines.
  backView_ = std::make_shared<ui::View>(bgView_->frame());
  backView_->setBackgroundColor(lineGrey());
  contentView()->insertSubview(backView_, 0);
  // Taken out of the content view before it goes into the grey layer, together with the border and
  // corners that the common setup gave it.
  bgView_->removeFromSuperview();
  bgView_->setBorderWidth(0);
  bgView_->setCornerRadius(0);
  backView_->addSubview(bgView_);
  itemTitleLabel_ = std::make_shared<ui::Label>();
  itemTitleLabel_->setFont(font(17, 17, 16, 16));
  itemTitleLabel_->setTextColor(ui::Color::black());
  bgView_->addSubview(itemTitleLabel_);
  itemNumberLabel_ = std::make_shared<ui::Label>();
  itemNumberLabel_->setFont(font(15, 15, 14, 14));
  bgView_->addSubview(itemNumberLabel_);
}

std::string ZQVSpokenHomeworkItemsTableViewCell::itemTextWithModel(const ZQVSpokenReadItem* item) {
  // The callers pass null for an empty list, which gives an empty name.
  if (!item) return {};
  if (std::holds_alternative<std::shared_ptr<ZQVSpokenReadWordModel>>(*item)) return "单词";
  if (std::holds_alternative<std::shared_ptr<ZQVSpokenReadSentenceModel>>(*item)) return "句子";
  return "对话";
}

// Uses the pictures of the read item rows, so a grade looks the same in both places.
ui::ImagePtr ZQVSpokenHomeworkItemsTableViewCell::imageScore(long long grade) {
  return ZQVSpokenReadItemCell::imageScore(grade);
}

void ZQVSpokenHomeworkItemsTableViewCell::showTableViewCellItemList(const std::vector<ZQVSpokenHomeworkItemEntry>& list,
                                                                    const ui::IndexPath& indexPath) {
  // fitRow places the box at x = 15 as if it still lay in the content view. setCellBorderIndexPath
  // must follow it to put the box back in place inside the grey layer.
  fitRow(tableViewCellH());
  setCellBorderIndexPath(indexPath, static_cast<long>(list.size()));
  // The row count and this list are worked out separately, so the index is checked before use; a
  // row outside the list gets its size and borders but no new content.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= list.size()) return;
  const auto& entry = list[static_cast<std::size_t>(indexPath.row)];
  // The first item stands for the whole list, as an entry holds one kind. With an empty list the
  // title is just "读".
  const std::string kind = itemTextWithModel(entry.List.empty() ? nullptr : &entry.List.front());
  const std::string title = "读" + kind;
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(itemTitleLabel_->font(), title, {200, 30});
  itemTitleLabel_->setFrame({15, 10, size.width, size.height});
  itemTitleLabel_->setText(title);
  setItemNumTextWithList(entry.List);
  // The arrow comes before the grade picture, which is placed to the left of it.
  createAccessImageView();
  createScoreImageViewScore(sys::integerValue(entry.AvgScore));
}

// Writes for example "共 5 个单词" with the number in green. It needs the title's frame and the box's
// height, so both must be set before the call.
void ZQVSpokenHomeworkItemsTableViewCell::setItemNumTextWithList(const std::vector<ZQVSpokenReadItem>& list) {
  const auto f = font(15, 15, 14, 14);
  const std::string kind = itemTextWithModel(list.empty() ? nullptr : &list.front());
  ui::AttributedString text;
  text.append({.text = "共", .font = f, .color = textGrey()});
  text.append({.text = " " + std::to_string(list.size()) + " ", .font = f, .color = green()});
  text.append({.text = "个" + kind, .font = f, .color = textGrey()});
  const ui::Size size = ZQVCustomExtraUI::attributedText(text, {200, 30});
  double y = itemTitleLabel_->frame().maxY() + 10;
  // 66 for a single row, 64 for the first of several and 65 for the others, as
  // setCellBorderIndexPath has set it.
  const double box = bgView_->frame().height();
  if (y + size.height > box) {
    // Chinese faces stand taller than the row was drawn for: the title and the count close up
    // evenly so both stay inside the box.
    const ui::Rect title = itemTitleLabel_->frame();
    // With a box of 64, a title of 24 and a count of 21, the count would end at 65. The 19 points
    // left over make three gaps of about 6.3. The lower bound of 0 keeps the gaps from turning
    // negative when the two texts alone are taller than the box.
    const double space = std::max(0.0, (box - title.height() - size.height) / 3);
    itemTitleLabel_->setFrame({title.x(), space, title.width(), title.height()});
    y = space + title.height() + space;
  }
  itemNumberLabel_->setFrame({15, y, size.width, size.height});
  itemNumberLabel_->setAttributedText(text);
}

// Draws the row's share of the common frame by letting grey show around the white box. Masks,
// border, radius and colour are reset first, since a reused cell may have stood at another place
// in the list.
void ZQVSpokenHomeworkItemsTableViewCell::setCellBorderIndexPath(const ui::IndexPath& indexPath, long itemsCount) {
  const double w = sys::Device::screenWidth() - 30, h = tableViewCellH();
  backView_->setFrame({15, 0, w, h});
  backView_->setRoundedCornersMask(0, 0);
  bgView_->setRoundedCornersMask(0, 0);
  bgView_->setBorderWidth(0);
  bgView_->setCornerRadius(0);
  backView_->setBackgroundColor(lineGrey());
  // A lone row has no neighbour to share lines with: the layer turns clear and the box draws its
  // own rounded border.
  if (itemsCount <= 1) {
    backView_->setBackgroundColor(ui::Color::clear());
    bgView_->setFrame({0, 0, w, h});
    bgView_->setBorderWidth(1);
    bgView_->setBorderColor(lineGrey());
    bgView_->setCornerRadius(3);
  } else if (indexPath.row == 0) {
    // Leaves one grey point on all four sides; the one at the bottom is the dividing line to the
    // next row.
    bgView_->setFrame({1, 1, w - 2, h - 2});
    // Layer and box are both rounded, so that the grey edge follows the corner.
    addViewMask(*backView_, ui::RectCorner::TopLeft | ui::RectCorner::TopRight);
    addViewMask(*bgView_, ui::RectCorner::TopLeft | ui::RectCorner::TopRight);
  } else {
    // No grey at the top, because the row above already ends with its line; otherwise the divider
    // would be 2 points thick.
    bgView_->setFrame({1, 0, w - 2, h - 1});
    // Just the last row closes the frame with rounded lower corners; rows in the middle stay
    // square.
    if (indexPath.row == itemsCount - 1) {
      addViewMask(*backView_, ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight);
      addViewMask(*bgView_, ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight);
    }
  }
}

void ZQVSpokenHomeworkItemsTableViewCell::addViewMask(ui::View& view, unsigned rectCorner) {
  // The same radius of 3 as the lone row's border.
  view.setRoundedCornersMask(rectCorner, 3);
}

void ZQVSpokenHomeworkItemsTableViewCell::createAccessImageView() {
  if (accessImageView_) return;
  auto picture = ui::Image::named("Disclosure_Indicator_4");
  // If the picture cannot be loaded, 8 by 13 stands in for its size, so the grade picture still
  // has an arrow frame to go by.
  const ui::Size size = picture ? picture->size() : ui::Size{8, 13};
  const auto& box = bgView_->frame();
  accessImageView_ = std::make_shared<ui::ImageView>(
      ui::Rect{box.width() - 22, (box.height() - size.height) / 2, size.width, size.height});
  accessImageView_->setImage(picture);
  bgView_->addSubview(accessImageView_);
}

void ZQVSpokenHomeworkItemsTableViewCell::createScoreImageViewScore(long long grade) {
  auto picture = imageScore(grade);
  if (!picture) {
    // A reused row may still show the grade of another entry.
    if (scoreImageView_) scoreImageView_->setHidden(true);
    return;
  }
  if (!scoreImageView_) {
    scoreImageView_ = std::make_shared<ui::ImageView>();
    bgView_->addSubview(scoreImageView_);
  }
  const ui::Size size = picture->size();
  // Ends 10 points left of the arrow: with the arrow at x = 321, a picture 40 wide starts at 271.
  // accessImageView_ must therefore exist already.
  scoreImageView_->setFrame({accessImageView_->frame().x() - 10 - size.width,
                             (bgView_->frame().height() - size.height) / 2, size.width, size.height});
  scoreImageView_->setImage(picture);
  scoreImageView_->setHidden(false);
}

// Lines one point thick on the left, right and bottom of the box, placed for the bounds it has at
// the moment of the call.
void ZQVSpokenHomeworkItemsTableViewCell::addSideLineView() {
  const auto& b = bgView_->bounds();
  const ui::Rect lines[] = {{0, 0, 1, b.height()}, {b.width() - 1, 0, 1, b.height()}, {0, b.height() - 1, b.width(), 1}};
  for (const auto& frame : lines) {
    auto line = std::make_shared<ui::View>(frame);
    line->setBackgroundColor(lineGrey());
    bgView_->addSubview(line);
  }
}

// --- The child's recordings ---

std::shared_ptr<ZQVSpokenChildAudioTableViewCell> ZQVSpokenChildAudioTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVSpokenChildAudioTableViewCell>(style, reuseIdentifier);
  cell->setUpDetailRow();
  cell->createElement();
  return cell;
}

void ZQVSpokenChildAudioTableViewCell::createElement() {
  // Gives the box its final height before the title and the player are placed by it.
  fitRow(CellH());
  const auto& box = bgView_->frame();
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 0, box.width() - 30, box.height()});
  titleLabel_->setText("孩子的作业录音");
  titleLabel_->setFont(font(16, 16, 15, 15));
  titleLabel_->setTextColor(ui::Color::black());
  bgView_->addSubview(titleLabel_);
  continuePlayView_ = ZQVContinuePlayMorelVoiceView::initWithFrame({0, 0, 20, 60});
  continuePlayView_->setBackgroundColor(ui::Color::clear());
  // The size is read back from the player and not assumed. At 20 by 60, in a box of 345 by 66, it
  // lands at x = 310 and y = 3.
  const auto& p = continuePlayView_->frame();
  continuePlayView_->setFrame({box.width() - 15 - p.width(), (box.height() - p.height()) / 2, p.width(), p.height()});
  bgView_->addSubview(continuePlayView_);
}

// Title and player were placed at creation, so a reuse just hands over the recordings and their
// total time.
void ZQVSpokenChildAudioTableViewCell::showCellHomeworkModel(const ZQVSpokenHomeWorkModel& homework) {
  fitRow(CellH());
  continuePlayView_->setVoiceUrls(homework.childAudioUrls());
  continuePlayView_->setVoiceTime(std::to_string(homework.childTimeLength()));
}

// --- Reminders ---

std::shared_ptr<ZQVSpokenRemindDetailsTableViewCell> ZQVSpokenRemindDetailsTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier, int status) {
  auto cell = std::make_shared<ZQVSpokenRemindDetailsTableViewCell>(style, reuseIdentifier);
  cell->setUpDetailRow();
  // The labels are measured against the box's width, so the row is sized before they are made.
  cell->fitRow(tableViewCellHeightStatus(status));
  cell->createElementStatus(status);
  return cell;
}

// Repeats the label layout in numbers. With a title 18 high and lines of 15, status 2 gives 18 +
// 45 + 15 = 78, and the three lines give 18 + 45 + 15 + 10 + 15 + 10 + 15 + 5 = 133.
double ZQVSpokenRemindDetailsTableViewCell::tableViewCellHeightStatus(int status) {
  using namespace spoken_detail_rows_detail;
  const double width = sys::Device::screenWidth();
  const auto lineFont = font(14, 13, 12, 12);
  // The 45 is 20 above the title, 10 between title and text, and 15 below.
  double h = measure(font(15, 15, 14, 14), "温馨提示：", {width - 30, 20}).height + 45;
  // Screen width − 70 equals the box's width − 40 that the labels are given as their limit, so
  // both wrap alike.
  auto line = [&](const char* text) { return measure(lineFont, text, {width - 70, 80}).height; };
  if (status == 2) return h + line(kExpiredLine);
  return h + line(kRemindLines[0]) + 10 + line(kRemindLines[1]) + 10 + line(kRemindLines[2]) + 5;
}

void ZQVSpokenRemindDetailsTableViewCell::createElementStatus(int status) {
  const double width = bgView_->frame().width() - 40;
  describeTitleLabel_ = fittedLabel("温馨提示：", font(15, 15, 14, 14), headingOrange(), {20, 20}, {width, 20});
  bgView_->addSubview(describeTitleLabel_);
  const double top = describeTitleLabel_->frame().maxY() + 10;
  if (status == 2) {
    addOneDescribeLabelsSize(top);
  } else {
    addThreeDescribeLabelsSize(top);
  }
}

void ZQVSpokenRemindDetailsTableViewCell::addOneDescribeLabelsSize(double top) {
  const ui::Size limit{bgView_->frame().width() - 40, 80};
  describeLabel1_ = fittedLabel(spoken_detail_rows_detail::kExpiredLine, font(14, 13, 12, 12), textGrey(), {20, top}, limit);
  bgView_->addSubview(describeLabel1_);
}

void ZQVSpokenRemindDetailsTableViewCell::addThreeDescribeLabelsSize(double top) {
  const ui::Size limit{bgView_->frame().width() - 40, 80};
  // Pointers to the members let one loop fill the three labels in order.
  std::shared_ptr<ui::Label>* slots[] = {&describeLabel1_, &describeLabel2_, &describeLabel3_};
  for (int i = 0; i < 3; ++i) {
    *slots[i] = fittedLabel(spoken_detail_rows_detail::kRemindLines[i], font(14, 13, 12, 12), textGrey(), {20, top}, limit);
    bgView_->addSubview(*slots[i]);
    // Each line starts 10 below the real end of the one before, however many lines that one
    // wrapped to.
    top = (*slots[i])->frame().maxY() + 10;
  }
}

// Changes the height alone; the labels stay those of the status given at creation, so a cell is to
// be reused with that same status.
void ZQVSpokenRemindDetailsTableViewCell::showTableViewCellStatus(int status) { fitRow(tableViewCellHeightStatus(status)); }
