/*
 * Builds and updates the parts that the rows of a reading list share. The row is sized first,
 * because the card takes its frame from the row's bounds, and the separator, labels, grade display
 * and record-and-play control are all placed inside that card. Layout then refits the card and
 * separator to the row, while the control, grade picture and pill hold their distance from an edge
 * through autoresizing masks. These last three are made when first needed, and a null member means
 * there is none at present. Colours, picture names and the grade text are read from public fields,
 * so they must be set before the show methods run.
 */
#include "spoken/screens/ZQVSpokenReadItemCell.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace spoken_item_cell_detail {

// Grey 1-point squares every 3 points on white, as many as the width holds.
class DottedLine : public ui::View {
 public:
  explicit DottedLine(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::white()); }
  void draw(ui::Canvas& canvas, const ui::Rect&) override {
    const ui::Color grey = ui::Color::rgb256(204, 204, 204);
    // A square is drawn only if it fits whole: a width of 10 gives squares at 0, 3, 6 and 9, a
    // width of 9 only at 0, 3 and 6.
    for (double x = 0; x + 1 <= bounds().width(); x += 3) canvas.fillRect({x, 0, 1, 1}, grey);
  }
  const char* className() const override { return "DottedLine"; }
};

// The screen's names replace the control's own pictures; a name left empty gives that state none.
void setPictures(const std::shared_ptr<ui::Button>& button, const std::string& normal, const std::string& selected) {
  if (!button) return;
  button->setImage(normal.empty() ? nullptr : ui::Image::named(normal));
  button->setImage(selected.empty() ? nullptr : ui::Image::named(selected), ui::ControlState::Selected);
}

}  // namespace spoken_item_cell_detail

std::shared_ptr<ui::View> ZQVSpokenReadItemCell::dottedlineView(const ui::Rect& frame) {
  return std::make_shared<spoken_item_cell_detail::DottedLine>(frame);
}

ui::ImagePtr ZQVSpokenReadItemCell::imageScore(long long grade) {
  switch (grade) {
    case 1: return ui::Image::named("spoken_read_word_score_image_d");
    case 2: return ui::Image::named("spoken_read_word_score_image_c");
    case 3: return ui::Image::named("spoken_read_word_score_image_b");
    case 4: return ui::Image::named("spoken_read_word_score_image_a");
    default: return nullptr;
  }
}

void ZQVSpokenReadItemCell::setUpRow(double height) {
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setFrame({0, 0, sys::Device::screenWidth() - 20, height});
  contentView()->setFrame(bounds());
  setBackgroundColor(ui::Color::clear());
  // Sizing the row also switches the debug grade off, so isDebug has to be set after this call to
  // have an effect.
  isDebug = false;
}

void ZQVSpokenReadItemCell::createCard(double lineHeight, const ui::Rect& wordFrame, const ui::Rect& explanationFrame) {
  // Kept because layoutSubviews rebuilds the separator's frame from it on every pass.
  lineHeight_ = lineHeight;
  const ui::Rect b = bounds();
  bgView_ = std::make_shared<ui::View>(b);
  bgView_->setBackgroundColor(ui::Color::white());
  contentView()->addSubview(bgView_);
  lineView_ = dottedlineView({0, b.height() - 1, b.width(), lineHeight});
  bgView_->addSubview(lineView_);
  wordLabel_ = std::make_shared<ui::Label>(wordFrame);
  bgView_->addSubview(wordLabel_);
  explanationLabel_ = std::make_shared<ui::Label>(explanationFrame);
  bgView_->addSubview(explanationLabel_);
}

void ZQVSpokenReadItemCell::setRowHeight(double height) {
  setFrame({frame().x(), frame().y(), sys::Device::screenWidth() - 20, height});
  contentView()->setFrame(bounds());
  // Laying out at once gives the card its new height before this returns, so code that then reads
  // the card's frame, as showControl does, sees the right size.
  layoutSubviews();
}

void ZQVSpokenReadItemCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // The card fills the row; its dotted line keeps to the bottom, full width.
  const ui::Rect row = contentView()->bounds();
  // The raised card grows upwards only. For a row 60 high it starts at -1 and is 61 high, so its
  // separator at 60 in the card still lies at 59 in the row, as without raising.
  const ui::Rect card = raisedCard_ ? ui::Rect{0, -1, row.width(), row.height() + 1} : row;
  bgView_->setFrame(card);
  lineView_->setFrame({0, card.height() - 1, card.width(), lineHeight_});
}

bool ZQVSpokenReadItemCell::roundCorners(const ui::IndexPath& indexPath, long count) {
  // The first row is tested before the last, so a list of one row gets the rounded top, keeps its
  // separator and returns false.
  if (indexPath.row == 0) {
    bgView_->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::TopRight, 3);
    lineView_->setHidden(false);
    return false;
  }
  if (indexPath.row == count - 1) {
    bgView_->setRoundedCornersMask(ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight, 3);
    lineView_->setHidden(true);
    return true;
  }
  bgView_->setRoundedCornersMask(0, 0);
  lineView_->setHidden(false);
  return false;
}

void ZQVSpokenReadItemCell::showControl(bool isExpand, const ZQVSpokenReadItem& item) {
  using namespace spoken_item_cell_detail;
  if (!isExpand) {
    if (voiceView_) delVoiceView();
    return;
  }
  // An open row keeps its control when it is configured again. The item, isFinish, the progress
  // colour and the picture names are therefore read only on creation; delVoiceView must run first
  // for new values to show.
  if (voiceView_) return;
  voiceView_ = ZQVSpokenRecordPlayVoiceView::initWithFrame({0, bgView_->frame().height() - 80, 200, 80}, 3, item,
                                                           isFinish);
  // The control starts 80 above the card's bottom, at 100 in a card 180 high; the flexible top
  // margin keeps it at the bottom when the card's height changes.
  voiceView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  // shared_from_this needs the cell to be owned by a shared_ptr already, so this cannot run from a
  // constructor.
  voiceView_->setDelegate(std::dynamic_pointer_cast<ZQVSpokenRecordPlayVoiceViewDelegate>(shared_from_this()));
  voiceView_->setProgressColor(progressColor);
  bgView_->addSubview(voiceView_);
  setPictures(voiceView_->playNetVoiceButton(), playButtonNetImageName, playButtonNetSelectImageName);
  setPictures(voiceView_->recordingButton(), recordButtonNetImageName, recordButtonNetSelectImageName);
  setPictures(voiceView_->playUserVoiceButton(), playUserButtonNetImageName, playUserButtonNetSelectImageName);
}

void ZQVSpokenReadItemCell::delVoiceView() {
  // Called on the class rather than on the control, so it runs even when this row has none.
  ZQVSpokenRecordPlayVoiceView::closeRecoringVoice();
  if (voiceView_) voiceView_->removeFromSuperview();
  voiceView_.reset();
}

void ZQVSpokenReadItemCell::showGradePicture(long long grade) {
  auto picture = imageScore(grade);
  if (!scoreImageView_) {
    const ui::Size size = picture ? picture->size() : ui::Size{};
    // The frame comes from the first picture's size, its right edge 10 from the card's: 30 wide on
    // a card of 355 gives x = 315. Later grades swap only the image.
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

void ZQVSpokenReadItemCell::showGradingLabel(const ui::Font& font, double padWidth, double padHeight, double top) {
  if (!gradingLabel_) {
    // The pill is sized once, from this text plus the padding; a gradeText set later is shown in
    // the same frame.
    const ui::Size text = ZQVCustomExtraUI::adjustWithFont(font, "批改中", {100, 100});
    const double w = text.width + padWidth, h = text.height + padHeight;
    gradingLabel_ = std::make_shared<ui::Label>(ui::Rect{bgView_->frame().width() - 15 - w, top, w, h});
    gradingLabel_->setText("批改中");
    gradingLabel_->setTextColor(ui::Color::rgb256(99, 163, 9));
    gradingLabel_->setBackgroundColor(ui::Color::clear());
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
  }
  gradingLabel_->setHidden(false);
}

void ZQVSpokenReadItemCell::showDebugGrade(long long grade) {
  if (!isDebug) return;
  if (!scoreLabel_) {
    // Sits left of the grade picture when there is one, so the picture should be shown first: with
    // the picture at 315 the label runs from 255 to 305.
    const double right = scoreImageView_ ? scoreImageView_->frame().x() : bgView_->frame().width() - 10;
    scoreLabel_ = std::make_shared<ui::Label>(ui::Rect{right - 60, 17.5, 50, 30});
    scoreLabel_->setTextColor(ui::Color::black());
    bgView_->addSubview(scoreLabel_);
  }
  scoreLabel_->setText(std::to_string(grade));
}
