/*
 * Fills a list row with a word, its explanation and its grade, at one of two fixed heights. The
 * word given last stays in wordModel_, where the recording callback resets its score. Recording
 * itself changes only the word's text colour. Grades from 1 up appear as a picture, lower ones as
 * a retry text.
 */
#include "spoken/screens/ZQVSpokenReadWordTableViewCell.h"

#include "foundation/ZQVCustomExtra.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<ZQVSpokenReadWordTableViewCell> ZQVSpokenReadWordTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVSpokenReadWordTableViewCell>(style, reuseIdentifier);
  cell->setUpRow(66);
  cell->createElement();
  return cell;
}

double ZQVSpokenReadWordTableViewCell::CellHeightIsExpand(bool isExpand) { return isExpand ? 136 : 66; }

void ZQVSpokenReadWordTableViewCell::createElement() {
  const double w = bounds().width();
  createCard(1, {10, 7, w - 10, 30}, {10, 37, w - 10, 20});
  wordLabel_->setFont(ui::Font::named("BrandSans-Semibold", 20));
  wordLabel_->setTextColor(ui::Color::black());
  explanationLabel_->setTextColor(ui::Color::rgb256(120, 120, 120));
  explanationLabel_->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 13, 12, 12)));
}

void ZQVSpokenReadWordTableViewCell::showTableViewCellWord(const std::shared_ptr<ZQVSpokenReadWordModel>& word,
                                                           const ui::IndexPath& indexPath, long wordsCount,
                                                           bool isExpand) {
  // Height, corners and control are set even when the word is null; the labels and wordModel_ then
  // stay as they were.
  setRowHeight(CellHeightIsExpand(isExpand));
  setCornerMask(indexPath, wordsCount);
  showVoiceViewIsExpand(isExpand, word);
  if (!word) return;
  wordModel_ = word;
  wordLabel_->setText(word->text);
  explanationLabel_->setText(word->explanation);
  if (word->score != "999") createScoreImageViewScore(sys::integerValue(word->score));
}

void ZQVSpokenReadWordTableViewCell::showVoiceViewIsExpand(bool isExpand,
                                                           const std::shared_ptr<ZQVSpokenReadWordModel>& word) {
  // Undoes the recording colour, which the label may still have from startRecord.
  wordLabel_->setTextColor(ui::Color::black());
  showControl(isExpand, word);
}

void ZQVSpokenReadWordTableViewCell::createScoreImageViewScore(long long grade) {
  if (grade < 1) {
    createGradingLabel();
    gradingLabel_->setText("请重试");
    gradingLabel_->setHidden(false);
    gradingLabel_->setBackgroundColor(ui::Color::clear());
    gradingLabel_->setTextColor(ui::Color::rgb256(99, 163, 9));
  } else {
    showGradePicture(grade);
  }
  showDebugGrade(grade);
}

void ZQVSpokenReadWordTableViewCell::createGradingLabel() {
  // Read before showGradingLabel, which may create the label; afterwards a new label could not be
  // told from a reused one, and only a reused one has its background cleared.
  const bool made = gradingLabel_ != nullptr;
  showGradingLabel(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 14, 13, 13)), 6, 6, 22);
  // The word's pill drops its light blue when it goes back to "批改中".
  if (made && gradeText.empty()) gradingLabel_->setBackgroundColor(ui::Color::clear());
}

void ZQVSpokenReadWordTableViewCell::startRecord() {
  wordLabel_->setTextColor(cellEngilshLabelColor.value_or(ui::Color::rgb256(99, 163, 9)));
}

void ZQVSpokenReadWordTableViewCell::finishRecord() { wordLabel_->setTextColor(ui::Color::black()); }

void ZQVSpokenReadWordTableViewCell::recordingVoiceView(ZQVSpokenRecordPlayVoiceView&,
                                                        const std::shared_ptr<ZQVRecordingVoiceModel>& voice) {
  if (scoreImageView_) scoreImageView_->setHidden(true);
  createGradingLabel();
  // With "999" stored, showTableViewCellWord skips the grade the next time it is given this model.
  // The model is shared, so its other holders see the change as well.
  if (wordModel_) wordModel_->score = "999";
  // The delegate is held weakly; if it is gone, the voice is not passed on.
  if (auto d = delegate()) d->saveVoiceFile(voice);
}
