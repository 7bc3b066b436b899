#include "spoken/screens/ZQVSpokenReadWordTableViewCell.h"

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace spoken_word_cell_detail {
ui::Color green() { return ui::Color::rgb256(99, 163, 9); }

// Grey 1-point squares every 3 points on white, as many as the width holds.
class DottedLine : public ui::View {
 public:
  explicit DottedLine(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::white()); }
  void draw(ui::Canvas& canvas, const ui::Rect&) override {
    const ui::Color grey = ui::Color::rgb256(204, 204, 204);
    for (double x = 0; x + 1 <= bounds().width(); x += 3) canvas.fillRect({x, 0, 1, 1}, grey);
  }
  const char* className() const override { return "DottedLine"; }
};

void setPictures(const std::shared_ptr<ui::Button>& button, const std::string& normal, const std::string& selected) {
  // A name the screen left empty keeps the control's own picture.
  if (!button) return;
  if (!normal.empty()) button->setImage(ui::Image::named(normal));
  if (!selected.empty()) button->setImage(ui::Image::named(selected), ui::ControlState::Selected);
}
}  // namespace spoken_word_cell_detail

std::shared_ptr<ZQVSpokenReadWordTableViewCell> ZQVSpokenReadWordTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVSpokenReadWordTableViewCell>(style, reuseIdentifier);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setFrame({0, 0, sys::Device::screenWidth() - 20, 66});
  cell->contentView()->setFrame(cell->bounds());
  cell->setBackgroundColor(ui::Color::clear());
  cell->isDebug = false;
  cell->createElement();
  return cell;
}

double ZQVSpokenReadWordTableViewCell::CellHeightIsExpand(bool isExpand) { return isExpand ? 136 : 66; }

std::shared_ptr<ui::View> ZQVSpokenReadWordTableViewCell::dottedlineView(const ui::Rect& frame) {
  return std::make_shared<spoken_word_cell_detail::DottedLine>(frame);
}

ui::ImagePtr ZQVSpokenReadWordTableViewCell::imageScore(long long grade) {
  switch (grade) {
    case 1: return ui::Image::named("spoken_read_word_score_image_d");
    case 2: return ui::Image::named("spoken_read_word_score_image_c");
    case 3: return ui::Image::named("spoken_read_word_score_image_b");
    case 4: return ui::Image::named("spoken_read_word_score_image_a");
    default: return nullptr;
  }
}

void ZQVSpokenReadWordTableViewCell::createElement() {
  const auto& content = contentView();
  const ui::Rect b = bounds();
  bgView_ = std::make_shared<ui::View>(b);
  bgView_->setBackgroundColor(ui::Color::white());
  content->addSubview(bgView_);

  lineView_ = dottedlineView({0, b.height() - 1, b.width(), 1});
  bgView_->addSubview(lineView_);

  wordLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 7, b.width() - 10, 30});
  wordLabel_->setFont(ui::Font::named("BrandSans-Semibold", 20));
  wordLabel_->setTextColor(ui::Color::black());
  bgView_->addSubview(wordLabel_);

  explanationLabel_ = std::make_shared<ui::Label>(ui::Rect{10, wordLabel_->frame().maxY(), b.width() - 10, 20});
  explanationLabel_->setTextColor(ui::Color::rgb256(120, 120, 120));
  explanationLabel_->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 13, 12, 12)));
  bgView_->addSubview(explanationLabel_);
}

void ZQVSpokenReadWordTableViewCell::showTableViewCellWord(const std::shared_ptr<ZQVSpokenReadWordModel>& word,
                                                           const ui::IndexPath& indexPath, long wordsCount,
                                                           bool isExpand) {
  setFrame({frame().x(), frame().y(), frame().width(), CellHeightIsExpand(isExpand)});
  layoutSubviews();
  setCornerMask(indexPath, wordsCount);
  showVoiceViewIsExpand(isExpand, word);
  if (!word) return;
  wordModel_ = word;
  wordLabel_->setText(word->text);
  explanationLabel_->setText(word->explanation);
  if (word->score != "999") createScoreImageViewScore(sys::integerValue(word->score));
}

void ZQVSpokenReadWordTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // The card fills the row; its dotted line keeps to the bottom, full width.
  const ui::Rect card = contentView()->bounds();
  bgView_->setFrame(card);
  lineView_->setFrame({0, card.height() - 1, card.width(), 1});
}

void ZQVSpokenReadWordTableViewCell::setCornerMask(const ui::IndexPath& indexPath, long wordsCount) {
  if (indexPath.row == 0) {
    bgView_->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::TopRight, 3);
    lineView_->setHidden(false);
  } else if (indexPath.row == wordsCount - 1) {
    bgView_->setRoundedCornersMask(ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight, 3);
    lineView_->setHidden(true);
  } else {
    bgView_->setRoundedCornersMask(0, 0);
    lineView_->setHidden(false);
  }
}

void ZQVSpokenReadWordTableViewCell::showVoiceViewIsExpand(bool isExpand,
                                                           const std::shared_ptr<ZQVSpokenReadWordModel>& word) {
  wordLabel_->setTextColor(ui::Color::black());
  if (isExpand && !voiceView_) {
    addVoiceViewWord(word);
  } else if (!isExpand && voiceView_) {
    delVoiceView();
  }
}

void ZQVSpokenReadWordTableViewCell::addVoiceViewWord(const std::shared_ptr<ZQVSpokenReadWordModel>& word) {
  using namespace spoken_word_cell_detail;
  const double h = bgView_->frame().height();
  voiceView_ = ZQVSpokenRecordPlayVoiceView::initWithFrame({0, h - 80, 200, 80}, 3, word, isFinish);
  voiceView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  voiceView_->setDelegate(std::static_pointer_cast<ZQVSpokenReadWordTableViewCell>(shared_from_this()));
  voiceView_->setProgressColor(progressColor);
  bgView_->addSubview(voiceView_);
  setPictures(voiceView_->playNetVoiceButton(), playButtonNetImageName, playButtonNetSelectImageName);
  setPictures(voiceView_->recordingButton(), recordButtonNetImageName, recordButtonNetSelectImageName);
  setPictures(voiceView_->playUserVoiceButton(), playUserButtonNetImageName, playUserButtonNetSelectImageName);
}

void ZQVSpokenReadWordTableViewCell::delVoiceView() {
  ZQVSpokenRecordPlayVoiceView::closeRecoringVoice();
  if (voiceView_) voiceView_->removeFromSuperview();
  voiceView_.reset();
}

void ZQVSpokenReadWordTableViewCell::createScoreImageViewScore(long long grade) {
  using namespace spoken_word_cell_detail;
  if (grade < 1) {
    createGradingLabel();
    gradingLabel_->setText("请重试");
    gradingLabel_->setHidden(false);
    gradingLabel_->setBackgroundColor(ui::Color::clear());
    gradingLabel_->setTextColor(green());
  } else {
    auto picture = imageScore(grade);
    if (!scoreImageView_) {
      const ui::Size size = picture ? picture->size() : ui::Size{};
      scoreImageView_ = std::make_shared<ui::ImageView>(
          ui::Rect{bgView_->frame().width() - 10 - size.width, 17.5, size.width, size.height});
      scoreImageView_->setBackgroundColor(ui::Color::clear());
      scoreImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
      bgView_->addSubview(scoreImageView_);
    }
    scoreImageView_->setImage(picture);
    scoreImageView_->setHidden(false);
    if (gradingLabel_) gradingLabel_->removeFromSuperview();
    gradingLabel_.reset();
  }
  if (isDebug) {
    if (!scoreLabel_) {
      const double right = scoreImageView_ ? scoreImageView_->frame().x() : bgView_->frame().width() - 10;
      scoreLabel_ = std::make_shared<ui::Label>(ui::Rect{right - 60, 17.5, 50, 30});
      scoreLabel_->setTextColor(ui::Color::black());
      bgView_->addSubview(scoreLabel_);
    }
    scoreLabel_->setText(std::to_string(grade));
  }
}

void ZQVSpokenReadWordTableViewCell::createGradingLabel() {
  using namespace spoken_word_cell_detail;
  if (!gradingLabel_) {
    const auto font = ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 14, 13, 13));
    const ui::Size text = ZQVCustomExtraUI::adjustWithFont(font, "批改中", {100, 100});
    const double w = text.width + 6, h = text.height + 6;
    gradingLabel_ = std::make_shared<ui::Label>(ui::Rect{bgView_->frame().width() - 15 - w, 22, w, h});
    gradingLabel_->setText("批改中");
    gradingLabel_->setTextColor(green());
    gradingLabel_->setFont(font);
    gradingLabel_->setTextAlignment(ui::TextAlignment::Center);
    gradingLabel_->setCornerRadius(h / 2);
    gradingLabel_->setClipsToBounds(true);
    gradingLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    bgView_->addSubview(gradingLabel_);
  }
  if (!gradeText.empty()) {
    gradingLabel_->setText(gradeText);
    if (cellEngilshLabelColor) gradingLabel_->setTextColor(*cellEngilshLabelColor);
    gradingLabel_->setBackgroundColor(ui::Color::rgb256(205, 222, 230));
  } else {
    gradingLabel_->setText("批改中");
    gradingLabel_->setBackgroundColor(ui::Color::clear());
  }
  gradingLabel_->setHidden(false);
}

void ZQVSpokenReadWordTableViewCell::startRecord() {
  wordLabel_->setTextColor(cellEngilshLabelColor.value_or(spoken_word_cell_detail::green()));
}

void ZQVSpokenReadWordTableViewCell::finishRecord() { wordLabel_->setTextColor(ui::Color::black()); }

void ZQVSpokenReadWordTableViewCell::recordingVoiceView(ZQVSpokenRecordPlayVoiceView&,
                                                        const std::shared_ptr<ZQVRecordingVoiceModel>& voice) {
  if (scoreImageView_) scoreImageView_->setHidden(true);
  createGradingLabel();
  if (wordModel_) wordModel_->score = "999";
  if (auto d = delegate()) d->saveVoiceFile(voice);
}
