/*
 * Lays a photo's caption over a toolbar and works out how high the bar must be for it. The factory
 * adds the label after construction; measuring then uses that label's text and font, so the height
 * follows what is shown.
 */
#include "foundation/photobrowser/LumoCaptionView.h"

#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Text.h"

std::shared_ptr<LumoCaptionView> LumoCaptionView::create(LumoPhotoPtr photo) {
  auto view = std::make_shared<LumoCaptionView>(std::move(photo));
  view->setupCaption();
  return view;
}

LumoCaptionView::LumoCaptionView(LumoPhotoPtr photo) : LumoToolbar(ui::Rect(0, 0, 320, 44)), photo_(std::move(photo)) {
  // The bar takes no touches itself.
  setUserInteractionEnabled(false);
  setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleWidth |
                      ui::Autoresizing::FlexibleRightMargin | ui::Autoresizing::FlexibleTopMargin);
}

void LumoCaptionView::setupCaption() {
  // Running the setup again replaces the old label instead of stacking a second one.
  if (label_) label_->removeFromSuperview();
  ui::Rect b = bounds();
  label_ = std::make_shared<ui::Label>(
      ui::Rect(kLabelPadding, 0, b.width() - kLabelPadding * 2, b.height()).integral());
  label_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  label_->setOpaque(false);
  label_->setBackgroundColor(ui::Color::clear());
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label_->setNumberOfLines(0);
  label_->setTextColor(ui::Color::white());
  label_->setFont(ui::Font::systemFont(17));
  // A photo without a caption gets a single space; without a photo the text isn't set.
  if (photo_) label_->setText(photo_->caption().value_or(" "));
  addSubview(label_);
}

ui::Size LumoCaptionView::sizeThatFits(ui::Size size) const {
  if (!label_) return {size.width, 20};
  double maxHeight = 9999;
  // Zero lines means no limit, as set up here, so the 9999 stays; a positive count caps the height
  // at that many lines.
  if (label_->numberOfLines() > 0) maxHeight = ui::fontMetrics(label_->font()).leading * label_->numberOfLines();
  // Measured at the label's inner width: 320 gives 300 for the text, and a text 41 high makes a
  // bar of 61.
  ui::Size text = ui::measureText(label_->text(), label_->font(), {size.width - kLabelPadding * 2, maxHeight});
  return {size.width, text.height + 20};
}
