/*
 * Lays the units out as pages of a horizontal scroll view, building cards on demand and sizing
 * them by their distance from the middle. initWithFrame builds up to two cards; a scroll event may
 * append one more and then resizes the cards less than a page away. Cards are only appended in
 * list order, so cardsArray_[i] belongs to unitList_[i], and both buttons of a card carry the same
 * index as their tag for the delegate. A page's container keeps its frame; only the inner card
 * changes size.
 */
#include "english/ZQVLexigoUnitCardView.h"

#include <cmath>

#include "english/VerboStyle.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace lexigo_unit_card_detail {
const ui::Color kCardOrange = ui::Color::rgb256(245, 166, 35);
}  // namespace lexigo_unit_card_detail

using lexigo_unit_card_detail::kCardOrange;

std::shared_ptr<ZQVLexigoUnitCardView> ZQVLexigoUnitCardView::initWithFrame(const ui::Rect& frame,
                                                                            std::vector<ZQVVerboUnitModel> unitList) {
  // The strip must be held by a shared_ptr before the rest runs: it becomes the scroll view's
  // delegate here and the buttons' target in addNewCard, which a constructor could not arrange.
  auto strip = std::make_shared<ZQVLexigoUnitCardView>(frame);
  strip->unitList_ = std::move(unitList);
  strip->scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{37, 0, frame.width() - 74, frame.height()});
  strip->scrollView_->setBackgroundColor(ui::Color::clear());
  strip->scrollView_->setPagingEnabled(true);
  // The scroll view is only one page wide, so clipping would cut off the neighbours and leave the
  // margins blank.
  strip->scrollView_->setClipsToBounds(false);
  strip->scrollView_->setShowsHorizontalScrollIndicator(false);
  strip->scrollView_->setDelegate(strip);
  strip->addSubview(strip->scrollView_);
  // Both sizes must be set before initUnitCard, because addNewCard places and sizes everything
  // from them.
  strip->cardWidth_ = strip->scrollView_->frame().width();
  strip->cardHeight_ = strip->scrollView_->frame().height();
  strip->initUnitCard();
  return strip;
}

void ZQVLexigoUnitCardView::initUnitCard() {
  cardsArray_.clear();
  if (!unitList_.empty()) addNewCard();
  // The second card is built at once because its edge already shows in the right margin.
  if (unitList_.size() > 1) addNewCard();
}

std::string ZQVLexigoUnitCardView::unitScoreImageWithScore(const std::string& score) {
  if (score == "4") return "verbo_prompt_a1_image_1";
  if (score == "3") return "verbo_prompt_b_image_1";
  if (score == "2") return "verbo_prompt_c_image_1";
  if (score == "1") return "verbo_prompt_d_image_1";
  return "verbo_prompt_unread_image_1";
}

void ZQVLexigoUnitCardView::addNewCard() {
  // The number of cards built is also the index of the next unit, so repeated calls neither skip
  // nor repeat one, and a call after the last unit does nothing.
  const std::size_t i = cardsArray_.size();
  if (i >= unitList_.size()) return;
  const auto& unit = unitList_[i];
  auto container = std::make_shared<ui::View>(ui::Rect{double(i) * cardWidth_, 0, cardWidth_, cardHeight_});
  scrollView_->addSubview(container);
  cardsArray_.push_back(container);

  // The first card is the page on show and starts at full size. Later ones start in the shape
  // scrollViewDidScroll gives a card a whole page away (r = 1), so they don't jump when a swipe
  // first resizes them.
  const ui::Rect innerFrame = i == 0 ? ui::Rect{0, 0, cardWidth_, cardHeight_}
                                     : ui::Rect{12.5, 22, cardWidth_ - 25, cardHeight_ - 44};
  auto card = std::make_shared<ui::View>(innerFrame);
  card->setCornerRadius(25);
  card->setBorderWidth(1.5);
  card->setBorderColor(kCardOrange);
  card->setClipsToBounds(true);
  card->setBackgroundColor(ui::Color::white());
  container->addSubview(card);
  const double w = innerFrame.width(), h = innerFrame.height();

  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, 56});
  header->setTag(kHeaderTag);
  header->setBackgroundColor(kCardOrange);
  auto shortName = verbo::makeLabel(verbo::font(20, 20, 19, 19), ui::Color::white());
  shortName->setFrame({25, 17, w - 25, 24});
  shortName->setText(unit.displayName);
  header->addSubview(shortName);
  auto box = std::make_shared<ui::Button>(ui::Rect{w - 36 - 25, (56 - 34) * 0.5, 36, 34});
  box->setImage(ui::Image::named("verbo_homepage_treasure_box"));
  box->setBackgroundColor(ui::Color::clear());
  box->setTag(long(i));
  box->addTarget(self<ZQVLexigoUnitCardView>(), &ZQVLexigoUnitCardView::boxClick, ui::ControlEvent::TouchUpInside);
  box->setHidden(!ZQVUserDefaults::isInspectoff() || unit.giftFlag == "3");
  header->addSubview(box);
  card->addSubview(header);

  const ui::Font nameFont = verbo::font(24, 24, 23, 23);
  // Measured once, at the card's starting width; setCardElementsFrame keeps this height when the
  // card grows.
  const double nameHeight = ZQVCustomExtraUI::adjustWithFont(nameFont, unit.unitName, {w, 100}).height;
  auto name = verbo::makeLabel(nameFont, verbo::rgb(151, 58, 0), 2);
  // The top comes to 56 + 25 = 81, the figure setCardElementsFrame repeats as a plain number;
  // change the two together.
  name->setFrame({0, verbo::bottomOf(*header) + 25, w, nameHeight});
  name->setTextAlignment(ui::TextAlignment::Center);
  name->setText(unit.unitName);
  card->addSubview(name);

  const double L = layoutL(200, 160, 130, 130), M = layoutL(180, 150, 125, 125);
  // Centred in the space below the 56-point header: with h = 456 and M = 150, y is 56 + (400 -
  // 150) * 0.5 = 181.
  auto score = std::make_shared<ui::View>(ui::Rect{(w - L) * 0.5, 56 + (h - 56 - M) * 0.5, L, M});
  score->setTag(kScoreTag);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, L, M});
  picture->setImage(ui::Image::named(unitScoreImageWithScore(unit.avgScore)));
  score->addSubview(picture);
  auto scoreText = verbo::makeLabel(verbo::font(20, 17, 16, 16), ui::Color::white());
  scoreText->setFrame({0, M * 0.66, L, 20});
  scoreText->setTextAlignment(ui::TextAlignment::Center);
  scoreText->setText(sys::intValue(unit.avgScore) < 1 ? "未学习" : "本月得分");
  score->addSubview(scoreText);
  card->addSubview(score);

  auto start = std::make_shared<ui::Button>(ui::Rect{(w - 125) * 0.5, h - 25 - 45, 125, 45});
  start->setTitle("开始学习");
  start->setTitleColor(verbo::buttonBrown());
  start->titleLabel()->setFont(verbo::font(20, 20, 19, 19));
  if (auto yellow = ui::Image::named("verbo_homepage_btn_yellow_image"))
    start->setBackgroundImage(yellow->stretchableImage(20, 20));
  start->setTag(long(i));
  start->addTarget(self<ZQVLexigoUnitCardView>(), &ZQVLexigoUnitCardView::startClick, ui::ControlEvent::TouchUpInside);
  card->addSubview(start);

  // The content ends at the last card built, so the parent can't swipe onto an empty page. The
  // height of 0 leaves nothing to scroll vertically.
  scrollView_->setContentSize({double(i + 1) * cardWidth_, 0});
}

// Lays the card's parts out again for its new size, telling them apart by type first and by tag
// second. A button or label directly on the card is taken for the start button or the unit name,
// so another one added there would be moved on top of it. The box escapes this by sitting inside
// the header.
void ZQVLexigoUnitCardView::setCardElementsFrame(ui::View& card) {
  const double w = card.frame().width(), h = card.frame().height();
  for (const auto& element : card.subviews()) {
    const auto frame = element->frame();
    if (dynamic_cast<ui::Button*>(element.get())) {
      element->setFrame({(w - 125) * 0.5, h - 25 - 45, 125, 45});
    } else if (dynamic_cast<ui::Label*>(element.get())) {
      element->setFrame({0, 81, w, frame.height()});
    } else if (element->tag() == kHeaderTag) {
      element->setFrame({0, 0, w, frame.height()});
      for (const auto& inHeader : element->subviews())
        if (dynamic_cast<ui::Button*>(inHeader.get()))
          inHeader->setFrame({w - 36 - 25, (frame.height() - 34) * 0.5, 36, 34});
    } else if (element->tag() == kScoreTag) {
      element->setFrame({(w - frame.width()) * 0.5, (h - 56 - frame.height()) * 0.5 + 56, frame.width(), frame.height()});
    }
  }
}

void ZQVLexigoUnitCardView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double x = scrollView.contentOffset().x;
  // x + cardWidth_ + 37 is the strip's right edge in content coordinates. With pages of 300, two
  // cards end at 600, so the third is built once x passes 263.
  if (!cardsArray_.empty() && verbo::rightOf(*cardsArray_.back()) < x + cardWidth_ + 37 &&
      cardsArray_.size() < unitList_.size())
    addNewCard();
  for (const auto& container : cardsArray_) {
    const double d = std::abs(container->frame().midX() - (x + cardWidth_ * 0.5));
    // A card a full page or more from the middle keeps the frame it last had.
    if (d >= cardWidth_ || container->subviews().empty()) continue;
    // r runs from 0 in the middle to 1 a page away. At half a page it is 0.5, and a 300-point page
    // gets a card 287.5 wide, inset by 6.25 at the sides and 11 at the top.
    const double r = d / cardWidth_;
    auto& card = container->subviews().front();
    card->setFrame({12.5 * r, 22 * r, cardWidth_ - 25 * r, cardHeight_ - 44 * r});
    setCardElementsFrame(*card);
  }
}

// The base search goes first, so a touch that finds a subview keeps it; only one that ends on the
// strip itself, outside the scroll view's frame, is passed on.
std::shared_ptr<ui::View> ZQVLexigoUnitCardView::hitTest(ui::Point point, const ui::Event* event) {
  auto hit = ui::View::hitTest(point, event);
  // The margins at the sides swipe the cards too.
  if (hit.get() == this && !scrollView_->frame().contains(point)) return scrollView_;
  return hit;
}

void ZQVLexigoUnitCardView::refreshScoreWithUnitId(const std::string& unitId, const std::string& score) {
  for (std::size_t i = 0; i < unitList_.size(); ++i) {
    if (unitList_[i].unitId != unitId) continue;
    if (i >= cardsArray_.size() || cardsArray_[i]->subviews().empty()) return;
    // The score view holds one picture and one label, so their types are enough to tell them apart
    // below.
    auto scoreView = cardsArray_[i]->subviews().front()->viewWithTag(kScoreTag);
    if (!scoreView) return;
    for (const auto& element : scoreView->subviews()) {
      if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(element))
        picture->setImage(ui::Image::named(unitScoreImageWithScore(score)));
      else if (auto text = std::dynamic_pointer_cast<ui::Label>(element))
        text->setText("本月得分");
    }
    return;
  }
}

void ZQVLexigoUnitCardView::startClick(ui::Control& sender) {
  if (auto told = delegate.lock()) told->unitCardClickAtIndex(sender.tag());
}

void ZQVLexigoUnitCardView::boxClick(ui::Control& sender) {
  // The cast holds because addNewCard registers boxClick on a ui::Button only.
  if (auto told = delegate.lock()) told->giftBagClickButton(static_cast<ui::Button&>(sender));
}
