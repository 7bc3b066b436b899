/*
 * Builds three kinds of tab bar from plain views and buttons: a fixed strip, a sideways scrolling
 * strip with unread badges, and a segmented control. In each, a button's tag carries its position,
 * and a tap runs through a weakly held owner to a click handler that first updates the look and
 * then tells the delegate. The two strips can also be moved from code without a delegate call,
 * while choosing a segment from code takes the same path as a tap. The buttons must exist before a
 * tab or segment can be chosen.
 */
#include "foundation/ZQVTabsView.h"

#include <algorithm>

#include "foundation/MessageLayout.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {
ui::Color grey128() { return ui::Color::rgb256(128, 128, 128); }
ui::Color titleGrey() { return ui::Color::rgb255(46, 46, 46); }
}  // namespace

// --- ZQVTabsView ---

void ZQVTabsView::createTabs(const std::vector<std::string>& texts) { createTabs(texts, std::nullopt); }

// Gives an empty text when there is no second list or it is too short, which makes setTabText
// leave the second part out.
std::string ZQVTabsView::subTextAt(std::size_t i) const {
  return butSubTexts_ && i < butSubTexts_->size() ? (*butSubTexts_)[i] : std::string();
}

void ZQVTabsView::createTabs(const std::vector<std::string>& texts, const std::optional<std::vector<std::string>>& subTexts) {
  butTexts_ = texts;
  butSubTexts_ = subTexts;
  setBackgroundColor(ui::Color::white());
  if (texts.empty()) return;
  double W = frame().width(), H = frame().height();
  double n = double(texts.size());
  // The tabs share the width left after the half-point gaps: 320 points and 4 tabs give (320 -
  // 1.5) / 4 = 79.625 each, so the last one ends exactly at 320.
  double t = (W - 0.5 * (n - 1)) / n;
  // The view owns its buttons and they own their actions, so a strong pointer in the action would
  // keep the view alive for good.
  std::weak_ptr<ZQVTabsView> weak = self<ZQVTabsView>();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ui::Rect f(double(i) * (t + 0.5), 0, t, H);
    auto label = std::make_shared<ui::Label>(f);
    label->setBackgroundColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    addSubview(label);
    labelArr_.push_back(label);
    // The clear button goes in after its label and covers the same frame, so it lies on top and
    // receives the taps.
    auto button = std::make_shared<ui::Button>(f);
    button->setBackgroundColor(ui::Color::clear());
    button->setTag(long(i));
    button->addAction([weak](ui::Control& c) { if (auto v = weak.lock()) v->onClick(c); }, ui::ControlEvent::TouchUpInside);
    addSubview(button);
    butArr_.push_back(button);
    // The label must already be in labelArr_, as setTabText ignores a tag beyond that array.
    setTabText(texts[i], subTextAt(i), std::int64_t(i));
  }
  // Added last because the labels are opaque white over the full height and would cover the line.
  focusLine_ = std::make_shared<ui::View>(ui::Rect(0, H - 3, t, 3));
  focusLine_->setBackgroundColor(themeGreen());
  addSubview(focusLine_);
}

// Changes texts only and makes or removes no tabs. Surplus texts are not drawn, and tabs beyond a
// shorter list keep what they show.
void ZQVTabsView::setTabTexts(const std::vector<std::string>& texts, const std::optional<std::vector<std::string>>& subTexts) {
  butTexts_ = texts;
  butSubTexts_ = subTexts;
  for (std::size_t i = 0; i < butTexts_.size() && i < labelArr_.size(); ++i)
    setTabText(butTexts_[i], subTextAt(i), std::int64_t(i));
}

// Draws one label without storing the text, so the next modificationFocusShow or setTabTexts
// replaces it with the stored one. The first part is green only for the tab in item_; the second
// part stays grey.
void ZQVTabsView::setTabText(const std::string& text, const std::string& subText, std::int64_t tabTag) {
  if (tabTag < 0 || tabTag >= std::int64_t(labelArr_.size())) return;
  ui::AttributedString s;
  s.append({text, ui::Font::systemFont(layoutL(17, 17, 16, 16)), tabTag == item_ ? themeGreen() : grey128()});
  if (!subText.empty()) s.append({subText, ui::Font::systemFont(layoutL(16, 16, 15, 15)), grey128()});
  s.alignment = ui::TextAlignment::Center;
  labelArr_[tabTag]->setAttributedText(s);
}

void ZQVTabsView::modificationFocusShow(std::int64_t index) {
  // Must be set before the redraw, since setTabText compares each tab with item_ to pick its
  // colour.
  item_ = index;
  for (std::size_t i = 0; i < butTexts_.size() && i < labelArr_.size(); ++i)
    setTabText(butTexts_[i], subTextAt(i), std::int64_t(i));
  if (!focusLine_ || index < 0 || index >= std::int64_t(butArr_.size())) return;
  double x = butArr_[index]->frame().x();
  // The animation block holds its own pointer to the line, and it changes only x.
  auto line = focusLine_;
  ui::View::animateWithDuration(0.3, [line, x] {
    auto f = line->frame();
    line->setFrame({x, f.y(), f.width(), f.height()});
  });
}

void ZQVTabsView::onClick(ui::Control& sender) {
  // The focus moves first, so a delegate that asks for item() during the call gets the new tab.
  modificationFocusShow(sender.tag());
  // The tab buttons carry no title: the texts are in the labels.
  if (auto d = delegate()) d->isClickItem(sender.tag(), static_cast<ui::Button&>(sender).titleForState(0));
}

// --- ZQVTabsSlideView ---

void ZQVTabsSlideView::createTabs(const std::vector<std::string>& titles) {
  setBackgroundColor(ui::Color{0.9, 0.9, 0.9, 1});
  // Leaves before the divisions by n; the scroll view and the focus line then stay null.
  if (titles.empty()) return;
  double W = frame().width(), H = frame().height();
  double n = double(titles.size());
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, W, 44));
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setContentSize({W / 4 * n, 44});
  addSubview(scrollView_);
  double t;
  // From four tabs on, each takes about a quarter of the width: 320 points and 5 tabs give (320 -
  // 2) * 0.25 = 79.5, with content 400 wide to scroll through. Up to three tabs share the visible
  // width and need no scrolling.
  if (titles.size() > 3) {
    t = (W - 0.5 * (n - 1)) * 0.25;
  } else {
    scrollView_->setContentSize({W, 44});
    t = (W - 0.5 * (n - 1)) / n;
  }
  std::weak_ptr<ZQVTabsSlideView> weak = self<ZQVTabsSlideView>();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    auto button = std::make_shared<ui::Button>(ui::Rect(double(i) * (t + 0.5), 0, t, H - 0.5));
    button->setBackgroundColor(ui::Color::clear());
    button->setTitle(titles[i]);
    // Tags start at 1 in this strip, so onClick subtracts 1 to get the index.
    button->setTag(long(i) + 1);
    button->addAction([weak](ui::Control& c) { if (auto v = weak.lock()) v->onClick(c); }, ui::ControlEvent::TouchUpInside);
    button->titleLabel()->setFont(ui::Font::systemFont(17));
    button->setTitleColor(i == 0 ? themeGreen() : titleGrey());
    // The badge is a child of the button, so its frame is in the tab's own coordinates and it
    // scrolls along. A radius of 7.5 makes the 15-point square a circle; exchangeItemTitle later
    // widens it for longer numbers.
    auto badge = std::make_shared<ui::Label>(ui::Rect(t - 15, 5, 15, 15));
    badge->setBackgroundColor(ui::Color::rgb256(250, 58, 48));
    badge->setTextColor(ui::Color::white());
    badge->setFont(ui::Font::systemFont(11));
    badge->setTextAlignment(ui::TextAlignment::Center);
    badge->setCornerRadius(7.5);
    badge->setClipsToBounds(true);
    badge->setTag(kBadgeTag);
    badge->setHidden(true);
    button->addSubview(badge);
    badges_.push_back(badge);
    scrollView_->addSubview(button);
    butArr_.push_back(button);
  }
  focusLine_ = std::make_shared<ui::View>(ui::Rect(0, H - 3, t, 3));
  focusLine_->setBackgroundColor(themeGreen());
  scrollView_->addSubview(focusLine_);
  auto bottom = std::make_shared<ui::View>(ui::Rect(0, H - 1, scrollView_->contentSize().width, 1));
  bottom->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  scrollView_->addSubview(bottom);
  scrollView_->setBackgroundColor(ui::Color::white());
}

std::shared_ptr<ui::Label> ZQVTabsSlideView::badgeAt(std::size_t index) const {
  return index < badges_.size() ? badges_[index] : nullptr;
}

// Scrolls so that a chosen tab from the fourth on comes third in view, with its neighbour still
// visible. With 6 tabs 80 wide, index 3 scrolls to 80, while the last, index 5, scrolls to 160 and
// comes fourth. The first three scroll back to the start. An index outside the tabs changes
// nothing.
void ZQVTabsSlideView::modificationFocusShow(std::int64_t k) {
  std::int64_t n = std::int64_t(butArr_.size());
  if (k < 0 || k >= n) return;
  double w = butArr_[k]->frame().width();
  double x = 0;
  if (k >= 3 && k < n - 1) x = double(k - 2) * w;
  else if (k >= 3 && k == n - 1) x = double(k - 3) * w;
  scrollView_->setContentOffset({x, 0}, true);
  for (std::int64_t i = 0; i < n; ++i) butArr_[i]->setTitleColor(i == k ? themeGreen() : titleGrey());
  double lineX = butArr_[k]->frame().x();
  auto line = focusLine_;
  ui::View::animateWithDuration(0.3, [line, lineX] {
    auto f = line->frame();
    line->setFrame({lineX, f.y(), f.width(), f.height()});
  });
}

void ZQVTabsSlideView::onClick(ui::Control& sender) {
  modificationFocusShow(sender.tag() - 1);
  if (auto d = delegate()) d->isClickItem(sender.tag() - 1, static_cast<ui::Button&>(sender).currentTitle());
}

void ZQVTabsSlideView::exchangeItemTitle(const std::string& title, unsigned long unreadCount) {
  if (butArr_.empty()) return;
  std::size_t index = 0;
  for (std::size_t i = 0; i < butArr_.size(); ++i)
    if (butArr_[i]->titleForState(0) == title) {
      index = i;
      break;
    }
  auto badge = badges_[index];
  if (unreadCount == 0) {
    // The old text stays in the hidden badge; allUnreadCount leaves it out because it skips hidden
    // badges.
    badge->setHidden(true);
  } else {
    std::string text = unreadCount < 100 ? std::to_string(unreadCount) : "99+";
    badge->setText(text);
    auto f = badge->frame();
    double measured = adjustWithFont(badge->font(), text, {100, f.height()}).width;
    // The badge keeps its right edge 3 points inside the tab and grows to the left. On a tab 80
    // wide, a text measuring 20 gives a width of 24 and x = 53; a text measuring 8 stays at the
    // minimum of 15.
    double b = std::max(measured + 4, 15.0);
    double buttonWidth = butArr_[index]->frame().width();
    ui::View::animateWithDuration(0.15, [badge, buttonWidth, b, f] { badge->setFrame({buttonWidth - b - 3, f.y(), b, f.height()}); });
    badge->setHidden(false);
  }
  // Must follow the changes above, as the total is computed from the badges' texts and hidden
  // flags.
  allUnreadCount();
}

// Sums what the badges show rather than the real counts, so a tab with 250 unread adds the number
// read from "99+".
void ZQVTabsSlideView::allUnreadCount() {
  std::int32_t total = 0;
  for (auto& badge : badges_)
    if (!badge->isHidden()) total += sys::intValue(badge->text());
  if (auto d = delegate()) d->allUnreadCount(total);
}

ui::Size ZQVTabsSlideView::adjustWithFont(const ui::Font& font, const std::string& text, ui::Size size) {
  if (text.empty()) return {};
  return ZQVCustomExtraUI::attributedText(ui::AttributedString(text, font), size);
}

// --- ZQVSegmentedControl ---

namespace {
ui::Color segmentBlue() { return ui::Color::rgb256(7, 90, 128); }
}  // namespace

std::shared_ptr<ZQVSegmentedControl> ZQVSegmentedControl::initWithFrame(const ui::Rect& frame,
                                                                        const std::vector<std::optional<std::string>>& items) {
  auto control = std::make_shared<ZQVSegmentedControl>(frame);
  control->setCornerRadius(frame.height() / 2);
  control->setBorderWidth(1);
  control->setBorderColor(segmentBlue());
  control->setClipsToBounds(true);
  double W = frame.width(), n = double(items.size());
  // Weak for the same reason as in the strips: the control owns the buttons that hold these
  // actions.
  std::weak_ptr<ZQVSegmentedControl> weak = control;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto button = std::make_shared<ui::Button>(ui::Rect(double(i) * W / n, 0, W / n, frame.height()));
    if (items[i] && !items[i]->empty()) button->setTitle(*items[i]);
    button->titleLabel()->setFont(ui::Font::systemFont(layoutL(14, 14, 13, 13)));
    button->setTitleColor(segmentBlue());
    button->setTag(long(i));
    button->addAction([weak](ui::Control& c) { if (auto v = weak.lock()) v->itemClick(c); }, ui::ControlEvent::TouchUpInside);
    control->addSubview(button);
    control->btnArray_.push_back(button);
  }
  // No segment is filled yet: selectedBtn_ is null although selectedIndex() already answers 0.
  return control;
}

// Fills the button and records it as the choice, but does not clear the former one; itemClick does
// that first. The title colour is set for the plain and the selected state alike.
void ZQVSegmentedControl::selectedBtn(const std::shared_ptr<ui::Button>& button) {
  button->setBackgroundColor(segmentBlue());
  button->setSelected(true);
  button->setTitleColor(ui::Color::rgb256(111, 223, 249));
  button->setTitleColor(ui::Color::rgb256(111, 223, 249), ui::ControlState::Selected);
  selectedBtn_ = button;
  selectedIndex_ = button->tag();
}

void ZQVSegmentedControl::deselectedBtn(const std::shared_ptr<ui::Button>& button) {
  button->setBackgroundColor(ui::Color::clear());
  button->setSelected(false);
  button->setTitleColor(segmentBlue());
  button->setTitleColor(segmentBlue(), ui::ControlState::Selected);
}

void ZQVSegmentedControl::itemClick(ui::Control& sender) {
  // A second tap on the filled segment ends here, so the delegate hears of changes only.
  if (selectedBtn_.get() == &sender) return;
  if (selectedBtn_) deselectedBtn(selectedBtn_);
  // The sender comes as a plain reference; the search finds the shared pointer that selectedBtn_
  // has to hold.
  auto it = std::find_if(btnArray_.begin(), btnArray_.end(), [&](auto& b) { return b.get() == &sender; });
  if (it == btnArray_.end()) return;
  selectedBtn(*it);
  if (delegate) delegate->selectedSegmentIndex(sender.tag());
}

void ZQVSegmentedControl::setSelectedIndex(long index) {
  if (index < 0 || index >= long(btnArray_.size())) return;
  // On a new control this test fails even for index 0, so the first call fills that segment and
  // tells the delegate.
  if (selectedBtn_ == btnArray_[index]) return;
  selectedIndex_ = index;
  itemClick(*btnArray_[index]);
}
