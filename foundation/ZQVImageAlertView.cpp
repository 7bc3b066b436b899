/*
 * Builds two views from code: a picture prompt with buttons, and a text picker that reports one
 * row. For the prompt, the caller fills the public fields after create(), and showView() then
 * reads them, lays everything out from top to bottom and attaches the view to the key window; taps
 * come back through onbuttonClick to the caller's callback. The picker is its wheel's data source
 * and delegate, keeps the chosen text in `title`, and passes it to its own delegate when done.
 */
#include "foundation/ZQVImageAlertView.h"

#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/WebView.h"
#include "ui/Window.h"

std::shared_ptr<ZQVImageAlertView> ZQVImageAlertView::create() {
  auto view = std::make_shared<ZQVImageAlertView>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  view->setBackgroundColor(ui::Color::black().withAlpha(0.6));
  return view;
}

// Call it once per prompt, after the fields are set: each call builds a new panel, and later
// changes to the texts aren't picked up.
void ZQVImageAlertView::showView() {
  double W = sys::Device::screenWidth(), H = sys::Device::screenHeight();
  double P = W - 60;
  auto picture = ui::Image::named(imageName);
  // A missing picture or a placeholder counts as zero-sized, so the card then starts at the
  // panel's top.
  ui::Size ps = picture && !picture->isPlaceholder() ? picture->size() : ui::Size{};
  double pw = ps.width, ph = ps.height;

  // Height 0 is provisional here and for the card; both get their real frames once the contents
  // are placed.
  panel_ = std::make_shared<ui::View>(ui::Rect(30, 0, P, 0));
  panel_->setBackgroundColor(ui::Color::clear());
  addSubview(panel_);
  card_ = std::make_shared<ui::View>(ui::Rect(0, ph / 2, P, 0));
  card_->setBackgroundColor(ui::Color::white());
  card_->setCornerRadius(10);
  panel_->addSubview(card_);
  auto pictureView = std::make_shared<ui::ImageView>(ui::Rect((P - pw) / 2, 0, pw, ph));
  pictureView->setImage(picture);
  panel_->addSubview(pictureView);

  // Both marks are in panel coordinates: nextTop is where the next text starts, bottomMark the
  // lowest point the buttons must clear.
  double nextTop = ph + layoutL(10, 10, 9, 6);
  double bottomMark = ph + layoutL(20, 20, 18, 16);
  // The label's font only reaches the runs that carry none of their own: the caller's fonts stay.
  auto addText = [&](const ui::AttributedString& text, double fontSize, int lines) {
    // Texts are measured within a height of 80.
    double h = ZQVCustomExtraUI::attributedText(text, {P, 80}).height;
    auto label = std::make_shared<ui::Label>(ui::Rect(0, nextTop, P, h));
    label->setNumberOfLines(lines);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAttributedText(text);
    panel_->addSubview(label);
    return label->frame().maxY();
  };
  if (titleAtts) {
    double bottom = addText(*titleAtts, layoutL(19, 18, 17, 17), 1);
    // Moves the content below the title; without a title, the content takes the title's place.
    nextTop = bottom + layoutL(25, 25, 20, 18);
    bottomMark = bottom + layoutL(20, 20, 18, 16);
  }
  if (contentAtts) bottomMark = addText(*contentAtts, layoutL(14, 13, 12, 12), 0) + layoutL(20, 20, 18, 16);

  // Subtracting ph / 2 turns the panel coordinate into a card height. At 667 points, with a
  // picture 120 high and no texts, bottomMark is 140 and 140 + 49 + 18 - 60 = 147, so the minimum
  // of 300 wins and the card ends at 360.
  double cardHeight = std::max(bottomMark + 49 + layoutL(18, 18, 17, 16) - ph / 2, layoutL(340, 300, 280, 260));
  double cardBottom = ph / 2 + cardHeight;

  double w = P - 30, g = layoutL(15, 15, 12, 10);
  // The view owns the buttons and the buttons own this action; a strong capture would keep the
  // prompt alive for good.
  std::weak_ptr<ZQVImageAlertView> weak = self<ZQVImageAlertView>();
  auto tap = [weak](ui::Control& sender) { if (auto v = weak.lock()) v->onbuttonClick(sender); };
  std::size_t n = buttons.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto& button = buttons[i];
    button->addAction(tap, ui::ControlEvent::TouchUpInside);
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    button->titleLabel()->setFont(ui::Font::systemFont(layoutL(19, 18, 17, 17)));
    // Replaces any tag the caller set. Counting from 1 leaves 0 free to report the close button.
    button->setTag(long(i) + 1);
    double top = cardBottom - 49 - g;
    if (n == 1) {
      button->setFrame({15, top, w, 49});
    } else if (n == 2) {
      // Two buttons share the row evenly.
      double bw = (w - g) / 2;
      // On a 375-point wide screen P is 315 and w is 285, so with a gap of 15 each button is 135
      // wide, at 15 and 165.
      button->setFrame({15 + double(i) * (bw + g), top, bw, 49});
    } else if (n == 3) {
      double bw = (w - 2 * g) / 3;
      button->setFrame({15 + double(i) * (bw + g), top, bw, 49});
    } else {
      // From four buttons on, the caller's own x and width are kept; only top and height are set.
      auto f = button->frame();
      button->setFrame({f.x(), top, f.width(), 49});
    }
    panel_->addSubview(button);
  }
  card_->setFrame({0, ph / 2, P, cardHeight});

  auto closePicture = ui::Image::named("setting_class_f_s_close");
  ui::Size cs = closePicture ? closePicture->size() : ui::Size{};
  closeButton_ = std::make_shared<ui::Button>(ui::Rect((P - cs.width) / 2, cardBottom + layoutL(23, 23, 20, 18), cs.width, cs.height));
  closeButton_->setImage(closePicture);
  closeButton_->setTag(kCloseTag);
  closeButton_->setTitleColor(ui::Color::rgb256(160, 160, 160));
  closeButton_->addAction(tap, ui::ControlEvent::TouchUpInside);
  panel_->addSubview(closeButton_);

  // Only now is the full height known, close button included, so the panel can be centred on the
  // screen.
  double panelHeight = closeButton_->frame().maxY() + 5;
  panel_->setFrame({30, (H - panelHeight) / 2, P, panelHeight});
  if (auto window = ui::Window::keyWindow()) window->addSubview(self<ui::View>());
}

void ZQVImageAlertView::onbuttonClick(ui::Control& sender) {
  if (sender.tag() == kCloseTag) {
    // The callback or the removal may drop the last outside reference; this one keeps the view
    // alive until the branch ends.
    auto keep = self<ZQVImageAlertView>();
    if (buttonClick) buttonClick(0);
    removeFromSuperview();
    return;
  }
  // The prompt stays on screen after an action button; taking it away is up to the caller.
  if (buttonClick) buttonClick(sender.tag());
}

void ZQVImageAlertView::telClick() {
  callCustomerService(*this, callWebView_);
}

// --- Picker ---

std::shared_ptr<ZQVPickerView> ZQVPickerView::initWithFrame(const ui::Rect& frame, const std::vector<std::string>& array) {
  auto view = std::make_shared<ZQVPickerView>(frame);
  view->dataArray = array;
  // Runs after construction because it calls self(), which needs an owning shared_ptr, and after
  // the rows are stored, so the wheel finds them.
  view->loadView();
  return view;
}

void ZQVPickerView::loadView() {
  setAlpha(1);
  // Fixed at 320 points wide and set against the bottom edge: a bar of 44 over a wheel of 216.
  auto base = std::make_shared<ui::View>(ui::Rect(0, frame().height() - 216 - 44, 320, 260));
  base->setBackgroundColor(ui::Color::white());
  addSubview(base);
  toolBar_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 44));
  toolBar_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  std::weak_ptr<ZQVPickerView> weak = self<ZQVPickerView>();
  auto item = [&](const std::string& text, double x, bool bold, void (ZQVPickerView::*action)()) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(x, 0, 60, 44));
    button->setTitle(text);
    button->setTitleColor(ui::Color::systemBlue());
    button->titleLabel()->setFont(bold ? ui::Font::boldSystemFont(17) : ui::Font::systemFont(17));
    button->addAction([weak, action](ui::Control&) { if (auto v = weak.lock()) ((*v).*action)(); },
                      ui::ControlEvent::TouchUpInside);
    toolBar_->addSubview(button);
  };
  item("取消", 0, false, &ZQVPickerView::cancel);
  item("完成", 260, true, &ZQVPickerView::done);
  base->addSubview(toolBar_);
  pickerView_ = std::make_shared<ui::PickerView>(ui::Rect(0, 44, 320, 216));
  auto me = self<ZQVPickerView>();
  pickerView_->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(me));
  // The wheel's delegate type is the one in ui; the owner's, held in delegate_, is the global
  // PickerViewDelegate.
  pickerView_->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(me));
  base->addSubview(pickerView_);
}

std::optional<std::string> ZQVPickerView::pickerViewTitleForRow(ui::PickerView&, int row, int) {
  if (row < 0 || row >= int(dataArray.size())) return std::nullopt;
  return dataArray[row];
}

void ZQVPickerView::pickerViewDidSelectRow(ui::PickerView&, int row, int) {
  // An index outside the list leaves the earlier choice in place.
  if (row >= 0 && row < int(dataArray.size())) title = dataArray[row];
}

void ZQVPickerView::done() {
  auto d = delegate();
  if (!d) return;
  if (dataArray.empty()) {
    inAndOut();
    return;
  }
  // The wheel reports only a selection, so an untouched one leaves `title` empty; the first row is
  // stored as well as reported.
  if (title.empty()) title = dataArray.front();
  d->pickerView(title);
  inAndOut();
}

// Hides before telling the delegate, the reverse of done(), and leaves `title` as it was.
void ZQVPickerView::cancel() {
  inAndOut();
  if (auto d = delegate()) d->pickerViewCancel();
}

// Only hides: the picker stays in its superview and can be shown again by clearing hidden. The
// window returns to full alpha.
void ZQVPickerView::inAndOut() {
  setHidden(true);
  if (auto w = window()) w->setAlpha(1);
}
