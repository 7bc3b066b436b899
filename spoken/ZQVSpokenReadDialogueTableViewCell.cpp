/*
 * Draws one dialogue line as a chat bubble in a reusable row. A fill runs in a fixed order: reset
 * the progress views, set avatar and name, set the text, measure it, then place everything with
 * `layout`, which reads the name back from its label. `cellH` computes the row height from the
 * same pieces without needing a row, so its sums and those in `layout` must be changed together.
 * Between fills only the ring and the recording bar move, through the two progress methods.
 */
#include "spoken/ZQVSpokenReadDialogueTableViewCell.h"

#include <algorithm>
#include <cctype>

#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "readalong/views/ZQVCountDownSlideView.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "sys/Device.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace dialogue_row_detail {
const ui::Color kTextGrey = ui::Color::rgb256(166, 166, 166);
const ui::Color kNameGrey = ui::Color::rgb256(120, 120, 120);
// Any short text that cannot wrap would do; only its height is used.
const char* const kOneLineSample = "Hello";

// The bubble is the screen less 73, and the text keeps 26 points on the avatar's side of a left
// bubble and 15 on the other, 41 in all. On a screen 375 wide the bubble is 302 and the text 261.
// For a right bubble the two insets change sides.
double textWidth() { return sys::Device::screenWidth() - 114; }
double readingFontSize() { return layoutL(19, 18, 17, 17); }
ui::Font nameFont() { return ui::Font::named("BrandSans-Semibold", 12); }

// Height of a single line in `font`, the amount that the bubble's base height of 50 already allows
// for.
double oneLineIn(const ui::Font& font) {
  return ZQVCustomExtraUI::adjustWithFont(font, kOneLineSample, {textWidth(), 100}).height;
}

// Uses the same font and width limit as the name measurement in `layout`; if they differed, the
// row height would no longer fit the bubble's position.
double nameHeight(const std::string& role) {
  return ZQVCustomExtraUI::adjustWithFont(nameFont(), role, {sys::Device::screenWidth() - 85, 100}).height;
}

// Works byte by byte, so the length stays the same and an offset found in the lowered text is
// valid in the original. The `unsigned char` parameter matters because `std::tolower` is undefined
// for negative values.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace dialogue_row_detail

using namespace dialogue_row_detail;

ZQVSpokenReadDialogueTableViewCell::ZQVSpokenReadDialogueTableViewCell(ui::TableViewCellStyle style,
                                                                       std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::white());
}

// `createElement` is virtual and so runs after construction; called from the constructor, it would
// not reach an override. A row built without this factory has no subviews, and the fills would
// dereference null.
std::shared_ptr<ZQVSpokenReadDialogueTableViewCell> ZQVSpokenReadDialogueTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVSpokenReadDialogueTableViewCell>(style, reuseIdentifier);
  cell->createElement();
  return cell;
}

// The order of adding is the drawing order: the avatar goes over the ring and the text over the
// bubble. Bubble, text and strip get their frames later, from `layout`.
void ZQVSpokenReadDialogueTableViewCell::createElement() {
  userImageBgView_ = std::make_shared<ui::View>(ui::Rect(10, 23, 40, 40));
  userImageBgView_->setBackgroundColor(ui::Color::white());
  addSubview(userImageBgView_);
  loopProgressView_ = std::make_shared<ZQVPieRecordingLoopProgress>(ui::Rect(0, 0, 40, 40));
  loopProgressView_->setProgress(0);
  loopProgressView_->setHidden(true);
  userImageBgView_->addSubview(loopProgressView_);
  // Leaves 2 points free on each side of the 40-point box, where the ring shows. The radius of 18
  // is half the width, which makes the picture a circle.
  userImageView_ = std::make_shared<ui::ImageView>(ui::Rect(2, 2, 36, 36));
  userImageView_->setCornerRadius(18);
  userImageView_->setClipsToBounds(true);
  userImageView_->setBorderColor(ui::Color::white());
  userImageView_->setBorderWidth(1);
  userImageBgView_->addSubview(userImageView_);

  userNameLabel_ = std::make_shared<ui::Label>(ui::Rect(55, 32, 0, 0));
  userNameLabel_->setFont(nameFont());
  userNameLabel_->setTextColor(kNameGrey);
  userNameLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(userNameLabel_);

  dialogueBgViewImage_ = std::make_shared<ui::ImageView>();
  addSubview(dialogueBgViewImage_);
  dialogueLabel_ = std::make_shared<ui::Label>();
  // Zero means no limit on lines, so long text can wrap to the height measured for it.
  dialogueLabel_->setNumberOfLines(0);
  dialogueLabel_->setBackgroundColor(ui::Color::clear());
  dialogueLabel_->setFont(ui::Font::systemFont(readingFontSize()));
  dialogueLabel_->setTextColor(kTextGrey);
  addSubview(dialogueLabel_);

  countDownSlideBgView_ = std::make_shared<ui::View>();
  countDownSlideBgView_->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  countDownSlideBgView_->setRoundedCornersMask(ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight, 5);
  countDownSlideBgView_->setShadow(ui::Color::black(), {0, 2}, 0.2, 2);
  auto hairline = std::make_shared<ui::View>(ui::Rect(0, 0, sys::Device::screenWidth() - 85, 0.5));
  hairline->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  countDownSlideBgView_->addSubview(hairline);
  countDownSlideBgView_->setHidden(true);
  addSubview(countDownSlideBgView_);
}

// Needs `createElement` to have run, since the bar is put into the strip made there. Rows that
// only browse never build it.
const std::shared_ptr<ZQVCountDownSlideView>& ZQVSpokenReadDialogueTableViewCell::countDownSlideView() {
  if (!countDownSlideView_) {
    const double bubbleWidth = sys::Device::screenWidth() - 73;
    // The strip is `bubbleWidth - 12` wide, so this leaves 10 points free at both ends.
    countDownSlideView_ = ZQVCountDownSlideView::initWithFrame(ui::Rect(10, 0, bubbleWidth - 32, 35));
    countDownSlideView_->setSlideValue(0);
    countDownSlideBgView_->addSubview(countDownSlideView_);
  }
  return countDownSlideView_;
}

double ZQVSpokenReadDialogueTableViewCell::cellH(const ZQVSpokenReadSentenceModel& sentence, bool read) {
  const auto font = read ? ui::Font::named("BrandSans-Bold", 22) : ui::Font::named("BrandSans-Semibold", 18);
  const double text = ZQVCustomExtraUI::adjustWithFont(font, sentence.text, {textWidth(), 200}).height;
  const double oneLine = oneLineIn(ui::Font::systemFont(readingFontSize()));
  // The 34 is the name's top at 32 plus a gap of 2, the 35 is the strip, and 1 point stays free at
  // the bottom. With a name of 15, a single line of 20 and text of 40, the row is 15 + 34 + 40 -
  // 20 + 50 + 1 = 120, while the bubble runs from 49 to 119.
  return nameHeight(sentence.role) + 34 + text - oneLine + 50 + (read ? 35 : 0) + 1;
}

// The browse fill passes false, because touching the bar would create it for rows that do not need
// it. The strip is hidden in both cases until `layout` shows it again.
void ZQVSpokenReadDialogueTableViewCell::reset(bool resetBar) {
  loopProgressView_->setProgress(0);
  loopProgressView_->setHidden(true);
  if (resetBar) countDownSlideView()->setSlideValue(0);
  countDownSlideBgView_->setHidden(true);
}

void ZQVSpokenReadDialogueTableViewCell::fillHead(const ZQVSpokenReadSentenceModel& sentence, const ui::Color& nameColor) {
  setImageWithServerURL(userImageView_, sentence.roleURL, ui::Image::named("chat_head_image"));
  userNameLabel_->setText(sentence.role);
  userNameLabel_->setTextColor(nameColor);
}

// The row's frame must already have its final size: a right-hand avatar is placed from the row's
// width and the strip from its height.
void ZQVSpokenReadDialogueTableViewCell::layout(bool right, double textHeight, double oneLine, bool strip) {
  const double screen = sys::Device::screenWidth();
  const double rowWidth = frame().width();
  const double rowHeight = frame().height();
  const auto name = ZQVCustomExtraUI::adjustWithFont(nameFont(), userNameLabel_->text(), {screen - 85, 100});
  const double bubbleWidth = screen - 73;
  const double bubbleY = 32 + name.height + 2;
  // Text of one line gives a bubble of 50; each further line adds just its own height.
  const double bubbleHeight = textHeight + 50 - oneLine + (strip ? 35 : 0);
  // Half of what one line leaves of the 50 goes above the text, and as much stays below. With a
  // line of 20 that is 15 points each.
  const double textTop = bubbleY + (50 - oneLine) / 2;
  if (right) {
    userImageBgView_->setFrame(ui::Rect(rowWidth - 10 - 40, 23, 40, 40));
    userNameLabel_->setFrame(ui::Rect(rowWidth - 55 - name.width, 32, name.width, name.height));
    auto bubble = ui::Image::named("spoken_linkread_d_right");
    // A missing picture clears the bubble instead of being dereferenced.
    dialogueBgViewImage_->setImage(bubble ? bubble->stretchableImage(15, 25) : nullptr);
    dialogueBgViewImage_->setFrame(ui::Rect(10, bubbleY, bubbleWidth, bubbleHeight));
    dialogueLabel_->setFrame(ui::Rect(25, textTop, textWidth(), textHeight));
  } else {
    userImageBgView_->setFrame(ui::Rect(10, 23, 40, 40));
    userNameLabel_->setFrame(ui::Rect(55, 32, name.width, name.height));
    auto bubble = ui::Image::named("spoken_linkread_d_left");
    dialogueBgViewImage_->setImage(bubble ? bubble->stretchableImage(18, 25) : nullptr);
    dialogueBgViewImage_->setFrame(ui::Rect(43, bubbleY, bubbleWidth, bubbleHeight));
    dialogueLabel_->setFrame(ui::Rect(69, textTop, textWidth(), textHeight));
  }
  if (strip) {
    // Set 2 points in from both sides of a right-hand bubble. In a row of 155 it covers 116 to
    // 151, just inside a bubble that ends at 154.
    countDownSlideBgView_->setFrame(ui::Rect(12, rowHeight - 4 - 35, bubbleWidth - 12, 35));
    countDownSlideBgView_->setHidden(false);
    countDownSlideView();
  }
}

void ZQVSpokenReadDialogueTableViewCell::showCellLabel(const ZQVSpokenReadSentenceModel& sentence, bool item, bool read) {
  reset(true);
  fillHead(sentence, kNameGrey);
  // A reused row may still hold coloured text from the browse fill, so that is cleared before the
  // plain text is set.
  dialogueLabel_->setAttributedText(std::nullopt);
  dialogueLabel_->setText(sentence.text);
  // Only the child's own current line is enlarged and gets the strip, so the strip occurs only
  // with a right-hand bubble. The row must then have the height that `cellH` gives for `read`
  // true.
  const bool large = item && read;
  dialogueLabel_->setFont(ui::Font::named("BrandSans-Semibold", large ? 22 : 18));
  dialogueLabel_->setTextColor(item ? cellEngilshLabelColor : kTextGrey);
  // Measures with the label's font, so the font has to be set first.
  const double textHeight =
      ZQVCustomExtraUI::adjustWithFont(dialogueLabel_->font(), sentence.text, {textWidth(), 200}).height;
  layout(read, textHeight, oneLineIn(ui::Font::systemFont(readingFontSize())), large);
}

void ZQVSpokenReadDialogueTableViewCell::showCellLabel(const ZQVSpokenReadSentenceModel& sentence, bool read) {
  reset(false);
  fillHead(sentence, kNameGrey);
  const auto text = dialogueLabelAtts(sentence);
  dialogueLabel_->setAttributedText(text);
  // Measures the very text that is shown, including its trailing space and fonts.
  const double textHeight = ZQVCustomExtraUI::attributedText(text, {textWidth(), 100}).height;
  layout(read, textHeight, oneLineIn(dialogueLabel_->font()), false);
}

// Works in two passes: the first finds each word in the line, ignoring case, and the second cuts
// the line into coloured pieces with grey text between them.
ui::AttributedString ZQVSpokenReadDialogueTableViewCell::dialogueLabelAtts(const ZQVSpokenReadSentenceModel& sentence) {
  const std::string line = sentence.text + " ";
  const auto font = ui::Font::named("BrandSans-Semibold", 18);
  struct Coloured {
    std::size_t start, length;
    ui::Color color;
  };
  std::vector<Coloured> ranges;
  if (sentence.wordList) {
    const std::string haystack = lower(line);
    std::size_t from = 0;
    for (const auto& word : *sentence.wordList) {
      if (!word || word->text.empty()) continue;
      // Searching on from the end of the last match lets a repeated word find its own place: in
      // "Hi hi" the first "hi" is found at 0 and the second at 3. It also keeps the ranges in
      // order and free of overlap, which the second pass relies on.
      const auto found = haystack.find(lower(word->text), from);
      // A word that is not found leaves `from` alone, so the words after it can still be matched.
      if (found == std::string::npos) continue;
      const ui::Color color = word->score == "1"   ? ui::Color::rgb256(252, 97, 86)
                              : word->score == "2" ? ui::Color::rgb256(245, 166, 35)
                                                   : kTextGrey;
      ranges.push_back({found, word->text.size(), color});
      from = found + word->text.size();
    }
  }
  ui::AttributedString text;
  std::size_t at = 0;
  for (const auto& range : ranges) {
    // For "Hi, Tom" with only "Tom" scored "2", the pieces are "Hi, " in grey, "Tom" in orange and
    // the final space in grey.
    if (range.start > at) text.append({.text = line.substr(at, range.start - at), .font = font, .color = kNameGrey});
    text.append({.text = line.substr(range.start, range.length), .font = font, .color = range.color});
    at = range.start + range.length;
  }
  // Without a word list this one piece is the whole line.
  if (at < line.size()) text.append({.text = line.substr(at), .font = font, .color = kNameGrey});
  return text;
}

// The colour is set on each call because `cellEngilshLabelColor` is public and may have changed.
// The ring then stays visible until the next reset.
void ZQVSpokenReadDialogueTableViewCell::playProgress(double fraction) {
  loopProgressView_->setProgressColor(cellEngilshLabelColor);
  loopProgressView_->setProgress(fraction);
  loopProgressView_->setHidden(false);
}

// Moves the bar only; whether the strip is visible is decided by the fill.
void ZQVSpokenReadDialogueTableViewCell::recordProgress(double fraction) { countDownSlideView()->setSlideValue(fraction); }
