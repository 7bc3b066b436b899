/*
 * Shows a full-screen countdown from 3 and reports its end. A factory picks the skin, builds the
 * picture card, adds the prompt above it and starts a repeating one-second timer, in that order,
 * because the card needs the skin's picture names and the prompt is placed by the card's frame.
 * Each tick lowers the shared number and either swaps the pictures or, at zero, stops the timer,
 * takes the overlay off its superview and tells the delegate. The timer holds the overlay weakly,
 * so whoever receives it from a factory must keep it or add it to a view.
 */
#include "readalong/ZQVSpokenReadWaitingView.h"

#include <algorithm>

#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "sys/Timer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace waiting_view_detail {
// A picture that isn't found counts as zero by zero, so the layout sums still work and its view is
// just empty.
ui::Size sizeOf(const ui::ImagePtr& picture) { return picture ? picture->size() : ui::Size{}; }
}  // namespace waiting_view_detail

using namespace waiting_view_detail;

// Makes only the dimmed backdrop and an empty holder. The rest waits for createWaitingView, since
// the picture names are not set until after construction.
ZQVSpokenReadWaitingView::ZQVSpokenReadWaitingView()
    : ui::View(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight())) {
  setBackgroundColor(ui::Color::black().withAlpha(0.4));
  bgView_ = std::make_shared<ui::View>();
  bgView_->setBackgroundColor(ui::Color::clear());
  addSubview(bgView_);
}

// Invalidates a timer that is still running when the overlay is dropped before the countdown ends.
ZQVSpokenReadWaitingView::~ZQVSpokenReadWaitingView() { stopTime(); }

std::shared_ptr<ZQVSpokenReadWaitingView> ZQVSpokenReadWaitingView::made(bool verbo, Delegate delegate) {
  auto view = std::make_shared<ZQVSpokenReadWaitingView>();
  if (verbo) {
    // Both lists are in countdown order: entry 0 is shown at 3, entry 1 at 2, entry 2 at 1. The
    // background file numbers run down in this skin and up in the other, so don't sort them.
    view->waitingBgImageViewImageNames = {"verbo_waitin_bg_image_3", "verbo_waitin_bg_image_2", "verbo_waitin_bg_image_1"};
    view->waitingWiteImageViewImageName = "verbo_waitin_r_image_1";
    view->numberImageViewImageNames = {"verbo_prompt_image_number_3", "verbo_prompt_image_number_2",
                                       "verbo_prompt_image_number_1"};
    view->waitingLabelColor = ui::Color::rgb256(7, 90, 128);
  } else {
    view->waitingBgImageViewImageNames = {"spokenhomework_waitin_bg_image_1", "spokenhomework_waitin_bg_image_2",
                                          "spokenhomework_waitin_bg_image_3"};
    view->waitingWiteImageViewImageName = "spokenhomework_waitin_r_image_1";
    view->numberImageViewImageNames = {"spokenhomework_prompt_image_number_3", "spokenhomework_prompt_image_number_2",
                                       "spokenhomework_prompt_image_number_1"};
    view->waitingLabelColor = ui::Color::rgb256(99, 163, 9);
  }
  // Must follow the names and the colour above, which it reads once while building the views.
  // Setting them later would not restyle what is already built, though later ticks would pick up
  // changed picture names.
  view->createWaitingView();
  view->setDelegate(std::move(delegate));
  return view;
}

// The countdown is already running when the factory returns, so the overlay should go on screen at
// once. The other factories follow the same steps and differ in skin and prompt.
std::shared_ptr<ZQVSpokenReadWaitingView> ZQVSpokenReadWaitingView::createWaitingWord(long count, Delegate delegate) {
  auto view = made(false, std::move(delegate));
  view->showWaitingWord(count);
  view->showView();
  return view;
}

std::shared_ptr<ZQVSpokenReadWaitingView> ZQVSpokenReadWaitingView::createWaitingSentence(long count, Delegate delegate) {
  auto view = made(false, std::move(delegate));
  view->showWaitingSentence(count);
  view->showView();
  return view;
}

std::shared_ptr<ZQVSpokenReadWaitingView> ZQVSpokenReadWaitingView::createWaitingDialogue(const std::string& url,
                                                                                           const std::string& name,
                                                                                           Delegate delegate) {
  auto view = made(false, std::move(delegate));
  view->showWaitingDialogue(url, name);
  view->showView();
  return view;
}

std::shared_ptr<ZQVSpokenReadWaitingView> ZQVSpokenReadWaitingView::verboWaitingWord(long count, Delegate delegate) {
  auto view = made(true, std::move(delegate));
  view->showWaitingWord(count);
  view->showView();
  return view;
}

std::shared_ptr<ZQVSpokenReadWaitingView> ZQVSpokenReadWaitingView::verboWaitingSentence(long count, Delegate delegate) {
  auto view = made(true, std::move(delegate));
  view->showWaitingSentence(count);
  view->showView();
  return view;
}

std::shared_ptr<ZQVSpokenReadWaitingView> ZQVSpokenReadWaitingView::verboWaitingDialogue(const std::string& url,
                                                                                          const std::string& name,
                                                                                          Delegate delegate) {
  auto view = made(true, std::move(delegate));
  view->showWaitingDialogue(url, name);
  view->showView();
  return view;
}

void ZQVSpokenReadWaitingView::createWaitingView() {
  auto background = ui::Image::named(waitingBgImageViewImageNames.empty() ? "" : waitingBgImageViewImageNames[0]);
  const auto bgSize = sizeOf(background);
  // The holder takes the background picture's size and is centred on the screen. The other parts
  // are placed inside it, so they move with it.
  bgView_->setFrame(ui::Rect((bounds().width() - bgSize.width) / 2, (bounds().height() - bgSize.height) / 2,
                             bgSize.width, bgSize.height));
  waitingBgImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, bgSize.width, bgSize.height));
  waitingBgImageView_->setImage(background);
  bgView_->addSubview(waitingBgImageView_);

  auto card = ui::Image::named(waitingWiteImageViewImageName);
  const auto cardSize = sizeOf(card);
  // The card is centred across the background and sits on its bottom edge; the space left above it
  // is where placePrompt puts the prompt.
  waitingWiteImageView_ = std::make_shared<ui::ImageView>(
      ui::Rect((bgSize.width - cardSize.width) / 2, bgSize.height - cardSize.height, cardSize.width, cardSize.height));
  waitingWiteImageView_->setImage(card);
  bgView_->addSubview(waitingWiteImageView_);

  auto numberPicture = ui::Image::named(numberImageViewImageNames.empty() ? "" : numberImageViewImageNames[0]);
  const auto numberSize = sizeOf(numberPicture);
  const auto font = ui::Font::systemFont(layoutL(15, 15, 14, 14));
  const std::string waiting = "即将开始 请准备";
  const double labelHeight =
      std::min(100.0, ZQVCustomExtraUI::adjustWithFont(font, waiting, {numberSize.width, 100}).height);
  const double labelTop = numberSize.height + 10;
  const double blockHeight = labelTop + labelHeight;
  // The holder for number and text is placed by their two heights, without the gap of 10: a card
  // 200 high with a number of 80 and text of 20 gives a top of 50, and the holder is 80 + 10 + 20
  // = 110 high.
  numberBgView_ = std::make_shared<ui::View>(
      ui::Rect(0, (cardSize.height - numberSize.height - labelHeight) / 2, cardSize.width, blockHeight));
  numberBgView_->setBackgroundColor(ui::Color::clear());
  waitingWiteImageView_->addSubview(numberBgView_);
  // changeShow computes this frame again for each new number, with the same 25 from the top, so
  // change both places together.
  numberImageView_ =
      std::make_shared<ui::ImageView>(ui::Rect((cardSize.width - numberSize.width) / 2, 25, numberSize.width, numberSize.height));
  numberImageView_->setImage(numberPicture);
  numberBgView_->addSubview(numberImageView_);
  waitingLabel_ = std::make_shared<ui::Label>(ui::Rect(0, labelTop, cardSize.width, labelHeight));
  waitingLabel_->setText(waiting);
  waitingLabel_->setFont(font);
  waitingLabel_->setTextColor(waitingLabelColor);
  waitingLabel_->setTextAlignment(ui::TextAlignment::Center);
  numberBgView_->addSubview(waitingLabel_);
}

// Centres the prompt in the space above the card, keeping the top 70 free and adding 5. With a
// background 400 high, a card of 200 and a prompt of 60, the top is 75 + 70 / 2 = 110 and the
// prompt ends at 170, above the card's top at 200. Needs createWaitingView first for the card's
// frame. Call it once per overlay, as a second call would add another holder without removing the
// first.
void ZQVSpokenReadWaitingView::placePrompt(double promptHeight) {
  const auto card = waitingWiteImageView_->frame();
  const double bgHeight = bgView_->frame().height();
  promptBgView_ = std::make_shared<ui::View>(
      ui::Rect(card.x(), 75 + (bgHeight - 70 - card.height() - promptHeight) / 2, card.width(), promptHeight));
  promptBgView_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(promptBgView_);
}

// Joins three runs into one line, with the count bold and larger: 12 words read "共 12 个单词". The
// unit brings its own leading space. The text is measured before placePrompt, which needs the
// height, and is capped at 60.
void ZQVSpokenReadWaitingView::showCount(long count, const std::string& unit) {
  const auto textFont = ui::Font::systemFont(layoutL(20, 19, 18, 18));
  ui::AttributedString text("共 ", textFont, ui::Color::rgb256(255, 255, 255));
  text.append({.text = std::to_string(count), .font = ui::Font::boldSystemFont(layoutL(23, 23, 22, 22)),
               .color = ui::Color::white()});
  text.append({.text = unit, .font = textFont, .color = ui::Color::rgb256(255, 255, 255)});
  const double width = waitingWiteImageView_->frame().width();
  const double height = std::min(60.0, ZQVCustomExtraUI::attributedText(text, {width, 60}).height);
  placePrompt(height);
  promptLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, width, height));
  promptLabel_->setTextAlignment(ui::TextAlignment::Center);
  promptLabel_->setAttributedText(text);
  promptBgView_->addSubview(promptLabel_);
}

void ZQVSpokenReadWaitingView::showWaitingWord(long count) { showCount(count, " 个单词"); }
void ZQVSpokenReadWaitingView::showWaitingSentence(long count) { showCount(count, " 个句子"); }

void ZQVSpokenReadWaitingView::showWaitingDialogue(const std::string& url, const std::string& name) {
  const double width = waitingWiteImageView_->frame().width();
  const auto font = ui::Font::systemFont(layoutL(16, 16, 15, 15));
  const double nameHeight = std::min(100.0, ZQVCustomExtraUI::adjustWithFont(font, name, {width, 100}).height);
  // 84 is the ring's 76 plus a gap of 8, and the name's label starts there too. A name 20 high
  // makes a prompt of 104.
  placePrompt(84 + nameHeight);
  auto circle = std::make_shared<ui::View>(ui::Rect((width - 76) / 2, 0, 76, 76));
  circle->setBackgroundColor(ui::Color::clear());
  circle->setBorderColor(ui::Color::white());
  circle->setBorderWidth(2);
  circle->setCornerRadius(38);
  promptBgView_->addSubview(circle);
  // The picture sits 4 inside the 76 wide ring on each side, 4 + 68 + 4. Radii of half the size,
  // 38 and 34, make both round, and clipping cuts the square picture to its circle.
  promptImageView_ = std::make_shared<ui::ImageView>(ui::Rect(4, 4, 68, 68));
  promptImageView_->setCornerRadius(34);
  promptImageView_->setClipsToBounds(true);
  setImageWithServerURL(promptImageView_, url, ui::Image::named("chat_head_image"));
  circle->addSubview(promptImageView_);
  promptLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 84, width, nameHeight));
  promptLabel_->setText(name);
  promptLabel_->setFont(font);
  promptLabel_->setTextColor(ui::Color::white());
  promptLabel_->setTextAlignment(ui::TextAlignment::Center);
  promptBgView_->addSubview(promptLabel_);
}

void ZQVSpokenReadWaitingView::showView() { starTimer(); }

void ZQVSpokenReadWaitingView::starTimer() {
  // A second timer would make the number fall twice a second. After stopTime a new start is
  // possible and goes on from the current number, not from 3.
  if (timer_) return;
  // The overlay lives while it is shown (its superview holds it); one taken away early, or left
  // behind by a screen that went, stops its timer at the next tick.
  std::weak_ptr<ZQVSpokenReadWaitingView> weak = std::static_pointer_cast<ZQVSpokenReadWaitingView>(shared_from_this());
  timer_ = sys::Timer::scheduled(1.0, true, [weak](sys::Timer& timer) {
    if (auto me = weak.lock())
      me->timerSelector();
    else
      timer.invalidate();
  });
}

void ZQVSpokenReadWaitingView::changeShow() {
  // Turns the number into a list position. The first pictures are already set by
  // createWaitingView, so the ticks use positions 1 and 2. A list that is too short leaves the old
  // picture standing.
  const std::size_t index = number_ == 3 ? 0 : number_ == 2 ? 1 : 2;
  if (index < waitingBgImageViewImageNames.size())
    waitingBgImageView_->setImage(ui::Image::named(waitingBgImageViewImageNames[index]));
  if (index < numberImageViewImageNames.size()) {
    auto picture = ui::Image::named(numberImageViewImageNames[index]);
    numberImageView_->setImage(picture);
    const auto size = sizeOf(picture);
    // The number pictures may differ in size, so the frame is worked out again to keep the new one
    // centred.
    numberImageView_->setFrame(ui::Rect((numberBgView_->frame().width() - size.width) / 2, 25, size.width, size.height));
  }
}

void ZQVSpokenReadWaitingView::timerSelector() {
  // The number starts at 3, so the first tick shows 2, the second shows 1 and the third reaches 0
  // and ends the countdown, about three seconds after the start.
  --number_;
  if (number_ != 0) {
    changeShow();
    return;
  }
  // Leaving the superview may drop the last other owner. This reference keeps the overlay alive
  // until the delegate has been looked up and called.
  auto keep = shared_from_this();
  stopTime();
  removeFromSuperview();
  // Comes last, so the listener finds the timer stopped and the overlay off the screen and can put
  // up its own views. A delegate that is gone or unset is skipped.
  if (auto listener = delegate()) listener->endWaiting();
}

// Can be called again or before any start. Clearing the pointer matters as well as invalidating,
// because starTimer takes a set pointer to mean that the countdown is running.
void ZQVSpokenReadWaitingView::stopTime() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}
