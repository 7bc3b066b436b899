/*
 * Fills a list row with a sentence, its explanation and its grade, and computes the height such a
 * row needs. One text measurement serves both the static height functions and the label frames, so
 * the two must change together. Filling a row keeps its model in sentenceModel_, which the
 * recording callbacks read later. While recording, the sentence is plain text in one colour;
 * afterwards the word colours are rebuilt from the model.
 */
#include "spoken/screens/ZQVSpokenReadSentenceTableViewCell.h"

#include <algorithm>
#include <cctype>

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace spoken_sentence_cell_detail {

ui::Font sentenceFont() { return ui::Font::named("BrandSans-Semibold", 20); }
ui::Font explanationFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 13, 12, 12)); }
ui::Color grey() { return ui::Color::rgb256(120, 120, 120); }

// Fits the text into a box 87 narrower than the screen and 500 high; a screen 375 wide leaves 288
// for a line.
ui::Size measure(const ui::Font& font, const std::string& text) {
  return ZQVCustomExtraUI::adjustWithFont(font, text, {sys::Device::screenWidth() - 87, 500});
}

// Where `word` next occurs in `text` from `from` on, ignoring (ASCII) case.
std::size_t findIgnoringCase(const std::string& text, const std::string& word, std::size_t from) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // UTF-8 bytes can be when char is signed.
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  // The clamp keeps the start iterator inside the text when `from` lies past its end.
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                        word.begin(), word.end(), [&](char a, char b) { return lower(a) == lower(b); });
  return it == text.end() ? std::string::npos : static_cast<std::size_t>(it - text.begin());
}

}  // namespace spoken_sentence_cell_detail

std::shared_ptr<ZQVSpokenReadSentenceTableViewCell> ZQVSpokenReadSentenceTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVSpokenReadSentenceTableViewCell>(style, reuseIdentifier);
  cell->setUpRow(60);
  cell->createElement();
  return cell;
}

void ZQVSpokenReadSentenceTableViewCell::createElement() {
  using namespace spoken_sentence_cell_detail;
  const double w = bounds().width();
  createCard(3, {15, 7, w - 15, 30}, {15, 37, w - 15, 20});
  wordLabel_->setFont(sentenceFont());
  wordLabel_->setTextColor(grey());
  wordLabel_->setNumberOfLines(0);
  explanationLabel_->setFont(explanationFont());
  explanationLabel_->setTextColor(ui::Color::rgb256(166, 166, 166));
  explanationLabel_->setNumberOfLines(0);
}

double ZQVSpokenReadSentenceTableViewCell::CellHeightSentence(const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentence,
                                                              bool isExpand) {
  return CellHeightWithTextHeight(textHeightOfSentence(sentence), isExpand);
}

double ZQVSpokenReadSentenceTableViewCell::textHeightOfSentence(
    const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentence) {
  using namespace spoken_sentence_cell_detail;
  // A text 24 high and an explanation 17 high give 24 + 15 + 3 + 17 + 10 = 69. A null sentence, or
  // one with both texts empty, gives 25.
  double h = 15;
  if (sentence && !sentence->text.empty()) h = measure(sentenceFont(), sentence->text).height + 15 + 3;
  if (sentence && !sentence->explanation.empty()) h += measure(explanationFont(), sentence->explanation).height;
  return h + 10;
}

double ZQVSpokenReadSentenceTableViewCell::CellHeightWithTextHeight(double textHeight, bool isExpand) {
  // The minimum applies after the 70 is added: a text height of 25 gives 66 closed and 95 open, so
  // opening such a row adds only 29.
  return std::max(isExpand ? textHeight + 70 : textHeight, 66.0);
}

ui::AttributedString ZQVSpokenReadSentenceTableViewCell::attributedTextWithSentence(
    const ZQVSpokenReadSentenceModel& sentence) {
  using namespace spoken_sentence_cell_detail;
  const std::string& text = sentence.text;
  // The colour of every byte; none keeps the label's own.
  std::vector<std::optional<ui::Color>> colours(text.size());
  // Each search resumes after the last match, so a repeated word colours its next occurrence: in
  // "the cat the", two "the" entries cover bytes 0 to 2 and 8 to 10.
  std::size_t position = 0;
  if (sentence.wordList) {
    for (const auto& word : *sentence.wordList) {
      if (!word || word->text.empty()) continue;
      ui::Color colour = grey();
      if (word->score == "1") colour = ui::Color::rgb256(252, 97, 86);
      if (word->score == "2") colour = ui::Color::rgb256(245, 166, 35);
      const std::size_t at = findIgnoringCase(text, word->text, position);
      // A word that isn't found leaves `position` alone, so the words after it can still match.
      if (at == std::string::npos) continue;
      for (std::size_t i = at; i < at + word->text.size(); ++i) colours[i] = colour;
      position = at + word->text.size();
    }
  }
  ui::AttributedString shown;
  std::size_t start = 0;
  // Joins neighbouring bytes of equal colour into one run. The extra pass at i == text.size()
  // closes the last run, and the size test must come first to keep colours[i] in range. Empty text
  // yields no runs.
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (i < text.size() && colours[i] == colours[start]) continue;
    shown.append({.text = text.substr(start, i - start), .font = std::nullopt, .color = colours[start]});
    start = i;
  }
  return shown;
}

void ZQVSpokenReadSentenceTableViewCell::showTableViewCellSentence(
    const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentence, long count, const ui::IndexPath& indexPath,
    bool isExpand) {
  using namespace spoken_sentence_cell_detail;
  // Corners, height and control are set even for a null sentence; everything after the check needs
  // a model.
  setCornerMask(indexPath, count);
  setRowHeight(CellHeightSentence(sentence, isExpand));
  showVoiceViewIsExpand(isExpand, sentence);
  if (!sentence) return;
  sentenceModel_ = sentence;
  showSentence();
  explanationLabel_->setText(sentence->explanation);
  // The score "999" stands for no grade to draw, the value recordingVoiceView stores once a new
  // recording is handed over.
  if (sentence->score != "999") createScoreImageViewScore(sys::integerValue(sentence->score));
  const auto& w = wordLabel_->frame();
  const ui::Size sentenceSize = measure(sentenceFont(), sentence->text);
  // The sentence frame must be set before the explanation's, which starts 10 below its bottom
  // edge: a top of 7 and a height of 24 put the explanation at 41.
  wordLabel_->setFrame({w.x(), w.y(), sentenceSize.width, sentenceSize.height});
  const ui::Size explanationSize = measure(explanationFont(), sentence->explanation);
  explanationLabel_->setFrame(
      {explanationLabel_->frame().x(), wordLabel_->frame().maxY() + 10, explanationSize.width, explanationSize.height});
}

void ZQVSpokenReadSentenceTableViewCell::showSentence() {
  if (sentenceModel_) wordLabel_->setAttributedText(attributedTextWithSentence(*sentenceModel_));
}

void ZQVSpokenReadSentenceTableViewCell::setCornerMask(const ui::IndexPath& indexPath, long count) {
  raisedCard_ = roundCorners(indexPath, count);
}

void ZQVSpokenReadSentenceTableViewCell::createScoreImageViewScore(long long grade) {
  if (grade >= 1) {
    showGradePicture(grade);
  } else {
    // The picture may not have been made yet, hence the null check. createGradingLabel has to run
    // before the lines that use gradingLabel_ unchecked.
    if (scoreImageView_) scoreImageView_->setHidden(true);
    createGradingLabel();
    gradingLabel_->setText("请重试");
    gradingLabel_->setTextColor(ui::Color::red());
    gradingLabel_->setBackgroundColor(ui::Color::clear());
  }
  showDebugGrade(grade);
}

void ZQVSpokenReadSentenceTableViewCell::createGradingLabel() {
  showGradingLabel(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(15, 15, 14, 14)), 8, 4, 23);
}

void ZQVSpokenReadSentenceTableViewCell::startRecord() {
  // Drops the word colours first, so that the whole sentence takes the single recording colour set
  // below.
  wordLabel_->setAttributedText(std::nullopt);
  if (sentenceModel_) wordLabel_->setText(sentenceModel_->text);
  wordLabel_->setTextColor(cellEngilshLabelColor.value_or(ui::Color::rgb256(99, 163, 9)));
}

void ZQVSpokenReadSentenceTableViewCell::finishRecord() {
  // The label's own colour must go back to grey, because bytes outside the matched words carry no
  // colour and would keep the recording one.
  wordLabel_->setTextColor(spoken_sentence_cell_detail::grey());
  showSentence();
}

void ZQVSpokenReadSentenceTableViewCell::recordingVoiceView(ZQVSpokenRecordPlayVoiceView&,
                                                            const std::shared_ptr<ZQVRecordingVoiceModel>& voice) {
  if (scoreImageView_) scoreImageView_->setHidden(true);
  createGradingLabel();
  // The model is shared, so its other holders see this change too, and filling a row from it again
  // draws no old grade. The voice goes out last, and only if the delegate still exists.
  if (sentenceModel_) sentenceModel_->score = "999";
  if (auto d = delegate()) d->saveVoiceFile(voice);
}
