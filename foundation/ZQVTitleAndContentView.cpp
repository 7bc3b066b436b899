/*
 * Builds a tappable input row and stands between its text field and the row's delegate. A factory
 * creates the object first and then runs the build, which sets the frame and look and passes on to
 * the subviews, whose layout depends on the kind and on the second_ flag. From then on control
 * arrives by tap, which goes to the caller's closure or else may focus the field, and by field
 * events, which recolour the outline and are relayed to the delegate.
 */
#include "foundation/ZQVTitleAndContentView.h"

#include "foundation/MessageLayout.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
constexpr double kRowHeight = 50;
ui::Color outlineGrey() { return ui::Color::rgb256(214, 214, 214); }
ui::Color editingGreen() { return ui::Color::rgb256(108, 181, 6); }
}  // namespace

std::shared_ptr<ZQVTitleAndContentView> ZQVTitleAndContentView::initWithFrame(const ui::Rect& frame,
                                                                              std::int64_t contentType) {
  auto row = std::make_shared<ZQVTitleAndContentView>();
  // Building is kept out of the constructor because it asks the row for shared and weak handles to
  // itself, which need an owning shared_ptr to exist already.
  row->build(frame, contentType, false);
  return row;
}

std::shared_ptr<ZQVTitleAndContentViewSecond> ZQVTitleAndContentViewSecond::initWithFrame(const ui::Rect& frame,
                                                                                          std::int64_t contentType) {
  auto row = std::make_shared<ZQVTitleAndContentViewSecond>();
  row->build(frame, contentType, true);
  return row;
}

void ZQVTitleAndContentView::build(const ui::Rect& frame, std::int64_t contentType, bool second) {
  second_ = second;
  // The margin m is taken off both sides: with m = 15 on a screen 375 points wide, the row is 345
  // wide.
  double m = layoutL(15, 15, 10, 10), S = sys::Device::screenWidth();
  setFrame({m, frame.y(), S - 2 * m, kRowHeight});
  setBackgroundColor(ui::Color::white());
  contentType_ = contentType;
  setCornerRadius(3);
  setClipsToBounds(true);
  setBorderWidth(1);
  setBorderColor(outlineGrey());
  // Must come last of the setup that it reads: it uses the frame's width, contentType_ and
  // second_.
  createViewSubView();
}

void ZQVTitleAndContentView::createViewSubView() {
  double W = frame().width();
  auto font = ui::Font::systemFont(layoutL(17, 17, 16, 16));
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 0, 78, kRowHeight));
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setFont(font);
  titleLabel_->setTextColor(secondaryTextGrey());
  addSubview(titleLabel_);

  // In the plain row the field starts at 88, where the title ends (10 + 78), so a width of 345
  // leaves it 257. In the second form it starts at 10 and lies over the title, being added later.
  contentField_ = std::make_shared<ui::TextField>(second_ ? ui::Rect(10, 0, W - 10, kRowHeight)
                                                          : ui::Rect(88, 0, W - 88, kRowHeight));
  contentField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self<ZQVTitleAndContentView>()));
  contentField_->setBackgroundColor(ui::Color::clear());
  contentField_->setFont(font);
  contentField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  if (!second_) contentField_->setEnabled(contentType_ == 3 || contentType_ == 4);
  addSubview(contentField_);

  if (contentType_ == 2 || contentType_ == 4) {
    auto arrow = ui::Image::named(second_ ? "Disclosure_Indicator_4" : "cell_accessView");
    // A picture that can't be found gives a zero size, so the image view is still made but takes
    // no room. An 8 × 14 arrow in a row 345 wide lands at x = 327, y = 18.
    ui::Size size = arrow ? arrow->size() : ui::Size{};
    aImageView_ = std::make_shared<ui::ImageView>(ui::Rect(W - 10 - size.width, (kRowHeight - size.height) / 2, size.width, size.height));
    aImageView_->setImage(arrow);
    addSubview(aImageView_);
  }
  // The row holds the recognizer and so its closure; a strong handle in there would keep the row
  // alive for ever.
  std::weak_ptr<ZQVTitleAndContentView> weak = self<ZQVTitleAndContentView>();
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto row = weak.lock()) row->tap();
  }));
}

void ZQVTitleAndContentView::tap() {
  if (titleAndContentTap) {
    titleAndContentTap();
    return;
  }
  if (second_ || contentType_ == 2 || contentType_ == 4) contentField_->becomeFirstResponder();
}

std::optional<bool> ZQVTitleAndContentView::textFieldShouldBeginEditing(ui::TextField& field) {
  // The delegate's answer is dropped on purpose of the fixed yes below: it can watch the event but
  // not refuse it. A delegate that has gone away is skipped.
  if (auto d = deleate()) (void)d->textFieldShouldBeginEditing(field);
  return true;
}

void ZQVTitleAndContentView::textFieldDidBeginEditing(ui::TextField& field) {
  setBorderColor(editingGreen());
  if (auto d = deleate()) d->textFieldDidBeginEditing(field);
}

std::optional<bool> ZQVTitleAndContentView::textFieldShouldEndEditing(ui::TextField& field) {
  // The outline can go back to grey already at this question, since the answer is always yes.
  setBorderColor(outlineGrey());
  if (auto d = deleate()) (void)d->textFieldShouldEndEditing(field);
  return true;
}

void ZQVTitleAndContentView::textFieldDidEndEditing(ui::TextField& field) {
  if (auto d = deleate()) d->textFieldDidEndEditing(field);
}

std::optional<bool> ZQVTitleAndContentView::textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                                   const std::string& replacement) {
  // The delegate hears of the change before the yes is returned, so the field it is handed has yet
  // to take the replacement.
  if (auto d = deleate()) (void)d->textFieldShouldChangeCharactersInRange(field, range, replacement);
  return true;
}

std::optional<bool> ZQVTitleAndContentView::textFieldShouldClear(ui::TextField& field) {
  if (auto d = deleate()) (void)d->textFieldShouldClear(field);
  return true;
}

std::optional<bool> ZQVTitleAndContentView::textFieldShouldReturn(ui::TextField& field) {
  if (auto d = deleate()) (void)d->textFieldShouldReturn(field);
  return true;
}
