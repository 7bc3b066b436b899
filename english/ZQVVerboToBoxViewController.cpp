/*
 * Shows one of three pages above a bar of three items and keeps page, highlighted item and status
 * bar style in step. pageInitLayout builds the pages and items, then the page area, then the bar,
 * and lays the items out last, since that needs both items and bar. A tap travels from an item's
 * button to boxButtonSelect, which turns the button's tag into an index, and on to selectItemPage,
 * which makes the change. Pages, items and titles share one index order.
 */
#include "english/ZQVVerboToBoxViewController.h"

#include "english/VerboStyle.h"
#include "english/ZQVVerboIndexViewController.h"
#include "english/ZQVVerboIntegralRuleViewController.h"
#include "english/ZQVVerboIntensifyPracticeViewController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace verbo_to_box_detail {

struct PageRow {
  const char* title;
  const char* icon;
};
// The order must match that of `toboxViewControllers_`: row i gives the title and icon of the item
// that opens page i.
const PageRow kPages[] = {{"同步口语", "verbo_index_tobox_image_1"},
                          {"强化练习", "verbo_index_tobox_image_2"},
                          {"排行榜", "verbo_index_tobox_image_3"}};

// A view without a picture counts as zero-sized, which keeps the centring sums below usable.
ui::Size pictureSize(const ui::ImageView& view) {
  return view.image() ? view.image()->size() : ui::Size{};
}

}  // namespace verbo_to_box_detail

using verbo_to_box_detail::pictureSize;

// --- Bar item ---

ZQVVerboToBoxButtonItemView::ZQVVerboToBoxButtonItemView() {
  bgView_ = std::make_shared<ui::View>();
  bgView_->setBackgroundColor(verbo::rgb(104, 50, 3));
  layerView_ = std::make_shared<ui::View>();
  layerView_->setUserInteractionEnabled(false);
  layerView_->setHidden(true);
  iconImageView_ = std::make_shared<ui::ImageView>();
  iconImageView_->setBackgroundColor(ui::Color::clear());
  a1ImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("verbo_index_tobox_image_a1"));
  a1ImageView_->setHidden(true);
  a2ImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("verbo_index_tobox_image_a2"));
  a2ImageView_->setHidden(true);
  titleLabel_ = verbo::makeLabel(verbo::font(12, 12, 11, 11), ui::Color::white());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setHidden(true);
  button_ = std::make_shared<ui::Button>();
  button_->setBackgroundColor(ui::Color::clear());
  // The order is the stacking order. The clear button goes in last, so it lies over the pictures
  // and the title and takes the touches.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{bgView_, layerView_, iconImageView_,
                                                                          a1ImageView_, a2ImageView_, titleLabel_, button_})
    addSubview(view);
}

void ZQVVerboToBoxButtonItemView::settitleLabelTitle(const std::string& title) { titleLabel_->setText(title); }

// Centres the icon in the bounds of the moment. While these are still empty, a 24 by 24 icon lands
// at -12, -12; the later setFrame puts it right.
void ZQVVerboToBoxButtonItemView::setIconImageViewImage(const std::string& pictureName) {
  iconImageView_->setImage(ui::Image::named(pictureName));
  const ui::Size size = pictureSize(*iconImageView_);
  const auto bounds = this->bounds();
  iconImageView_->setFrame({(bounds.width() - size.width) / 2, (bounds.height() - size.height) / 2, size.width, size.height});
}

// The item's own tag is moved up by 1000 so that it differs from its button's. The button keeps
// the plain tag, which is the one boxButtonSelect reads.
void ZQVVerboToBoxButtonItemView::setTag(long tag) {
  ui::View::setTag(tag + 1000);
  button_->setTag(tag);
}

void ZQVVerboToBoxButtonItemView::addTarget(std::function<void(ui::Control&)> action) {
  button_->addAction(std::move(action), ui::ControlEvent::TouchUpInside);
}

// Places the pictures by their sizes, so the icon must be set before this runs; a new icon
// afterwards is centred by setIconImageViewImage without regard to `selected_`.
void ZQVVerboToBoxButtonItemView::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  const double w = frame.width(), h = frame.height();
  bgView_->setFrame({0, 0, w, h});
  button_->setFrame({0, 0, w, h});
  const ui::Size icon = pictureSize(*iconImageView_);
  // A selected icon stands 12 points above the item's top edge. An unselected one is centred: 25
  // points high in an item of 49 gives y 12.
  iconImageView_->setFrame({(w - icon.width) / 2, selected_ ? -12 : (h - icon.height) / 2, icon.width, icon.height});
  titleLabel_->setFrame({0, 32, w, 12});
  const ui::Size a2 = pictureSize(*a2ImageView_), a1 = pictureSize(*a1ImageView_);
  a2ImageView_->setFrame({8, (h - a2.height) / 2, a2.width, a2.height});
  // Mirrors the 8 point margin on the right: with an item 106 wide and a picture 6 wide, x is 92.
  a1ImageView_->setFrame({w - a1.width - 8, (h - a1.height) / 2, a1.width, a1.height});
  layerView_->setFrame({0, 0, w, h});
  layerView_->setGradient(ui::Gradient{{verbo::rgb(150, 89, 3), verbo::rgb(104, 50, 3)}, {}, {0, 0}, {0, 1}});
}

void ZQVVerboToBoxButtonItemView::setSelected(bool selected) {
  // Remembered so that a later setFrame keeps the icon raised.
  selected_ = selected;
  button_->setSelected(selected);
  titleLabel_->setHidden(!selected);
  layerView_->setHidden(!selected);
  // The item's place decides which side pictures show, so its frame must be set before it is
  // selected.
  const auto frame = this->frame();
  const auto icon = iconImageView_->frame();
  if (selected) {
    iconImageView_->setFrame({icon.x(), -12, icon.width(), icon.height()});
    // The left picture is hidden on an item at the screen's left edge, the right one on an item at
    // the right edge. The one point of slack absorbs fractional widths. On a 320 point screen the
    // last item ends at about 320, which is not below 319, so its right picture stays hidden; the
    // middle item shows both.
    a2ImageView_->setHidden(!(frame.x() > 1));
    a1ImageView_->setHidden(!(frame.maxX() < verbo::screenWidth() - 1));
  } else {
    iconImageView_->setFrame({icon.x(), (frame.height() - icon.height()) * 0.5, icon.width(), icon.height()});
    a1ImageView_->setHidden(true);
    a2ImageView_->setHidden(true);
  }
}

// --- Entry box ---

void ZQVVerboToBoxViewController::viewDidLoad() {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(verbo::grey(241));
  pageInitLayout();
  // Must follow pageInitLayout: it fills the page area and highlights an item whose frame is
  // already known.
  selectItemPage(0);
}

void ZQVVerboToBoxViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Repeated at each appearance, as a screen shown in between may have brought the bar back.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  if (selectViewController) selectViewController->viewWillAppear(animated);
}

void ZQVVerboToBoxViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (selectViewController) selectViewController->viewDidAppear(animated);
}

void ZQVVerboToBoxViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  if (selectViewController) selectViewController->viewWillDisappear(animated);
}

void ZQVVerboToBoxViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (selectViewController) selectViewController->viewDidDisappear(animated);
}

ui::StatusBarStyle ZQVVerboToBoxViewController::preferredStatusBarStyle() const {
  return cStatusBarStyle_ == 1 ? ui::StatusBarStyle::LightContent : ui::StatusBarStyle::Default;
}

void ZQVVerboToBoxViewController::setStatusWithUIStatusBarStyleDefault() {
  cStatusBarStyle_ = 0;
  // The style is read through preferredStatusBarStyle, so the changed field has to be announced
  // before it can show.
  setNeedsStatusBarAppearanceUpdate();
}

void ZQVVerboToBoxViewController::setStatusWithUIStatusBarStyleLightContent() {
  cStatusBarStyle_ = 1;
  setNeedsStatusBarAppearanceUpdate();
}

void ZQVVerboToBoxViewController::pageInitLayout() {
  creatorToBoxSubViewCtrl();
  creatorToBoxSubViewController();
  creatorToBoxItemView();
  showBoxItemSub();
}

void ZQVVerboToBoxViewController::creatorToBoxSubViewCtrl() {
  // The pages are held in a list and not pushed, so each is handed this screen's navigation
  // controller to work with. It is read once, here.
  auto navigation = navigationController();
  auto index = std::make_shared<ZQVVerboIndexViewController>();
  index->student = student;
  index->boxNavigationController = navigation;
  auto intensify = std::make_shared<ZQVVerboIntensifyPracticeViewController>();
  intensify->student = student;
  intensify->boxNavigationController = navigation;
  auto ranking = std::make_shared<ZQVVerboIntegralRuleViewController>();
  ranking->student = student;
  ranking->boxNavigationController = navigation;
  // Slot order matters: the typed getters at the end cast by it without a check, and
  // selectItemPage treats slot 2 as the ranking.
  toboxViewControllers_ = {index, intensify, ranking};

  // The box holds the items and they hold this action, so a weak pointer avoids a cycle.
  std::weak_ptr<ZQVVerboToBoxViewController> weak = self<ZQVVerboToBoxViewController>();
  // Emptied first, so that a second run does not double the items.
  toboxBottons_.clear();
  for (long i = 0; i < 3; ++i) {
    auto item = std::make_shared<ZQVVerboToBoxButtonItemView>();
    item->setTag(kFirstItemTag + i);
    item->settitleLabelTitle(verbo_to_box_detail::kPages[i].title);
    item->setIconImageViewImage(verbo_to_box_detail::kPages[i].icon);
    item->addTarget([weak](ui::Control& sender) {
      if (auto box = weak.lock()) box->boxButtonSelect(sender);
    });
    toboxBottons_.push_back(item);
  }
}

void ZQVVerboToBoxViewController::creatorToBoxSubViewController() {
  // The area ends 49 points above the bottom while the bar is 50 high. On a 480 point screen the
  // area ends at 431 and the bar starts at 430, its top point lying over the page because the bar
  // is added later.
  toBoxSubViewController_ =
      std::make_shared<ui::View>(ui::Rect{0, 0, verbo::screenWidth(), verbo::screenHeight() - 49});
  view()->addSubview(toBoxSubViewController_);
}

void ZQVVerboToBoxViewController::creatorToBoxItemView() {
  toBoxItemView_ = std::make_shared<ui::View>(ui::Rect{0, verbo::screenHeight() - 50, verbo::screenWidth(), 50});
  toBoxItemView_->setBackgroundColor(verbo::rgb(191, 111, 13));
  view()->addSubview(toBoxItemView_);
}

// Splits the bar evenly with gaps of half a point, where the bar's own colour shows through. At
// 320 points and three items, each is (320 - 1) / 3, about 106.33 wide, and they start at 0,
// 106.83 and 213.67. The y of 1 leaves a line of the bar's colour above them.
void ZQVVerboToBoxViewController::showBoxItemSub() {
  const double n = double(toboxBottons_.size());
  const double w = (toBoxItemView_->frame().width() - 0.5 * (n - 1)) / n;
  for (std::size_t i = 0; i < toboxBottons_.size(); ++i) {
    toboxBottons_[i]->setFrame({double(i) * (w + 0.5), 1, w, 49});
    toBoxItemView_->addSubview(toboxBottons_[i]);
  }
}

void ZQVVerboToBoxViewController::selectItemPage(long index) {
  // An index outside the list changes nothing: page, highlight and status bar stay as they are.
  if (index < 0 || std::size_t(index) >= toboxViewControllers_.size()) return;
  selectPageItem_ = index;
  // Walks a copy of the list, since removing a view changes the area's own list during the loop.
  for (auto subviews = toBoxSubViewController_->subviews(); const auto& shown : subviews) shown->removeFromSuperview();
  auto page = toboxViewControllers_[std::size_t(index)]->view();
  page->setFrame({0, 0, verbo::screenWidth(), verbo::screenHeight() - 49});
  toBoxSubViewController_->addSubview(page);
  selectItemBut(index);
  // The ranking page has light status bar content, the other two the default.
  if (index == 2) setStatusWithUIStatusBarStyleLightContent();
  else setStatusWithUIStatusBarStyleDefault();
}

// Clears all items before selecting one, so at most one is highlighted; an index out of range
// leaves none.
void ZQVVerboToBoxViewController::selectItemBut(long index) {
  for (const auto& item : toboxBottons_) item->setSelected(false);
  if (index >= 0 && std::size_t(index) < toboxBottons_.size()) toboxBottons_[std::size_t(index)]->setSelected(true);
}

void ZQVVerboToBoxViewController::boxButtonSelect(ui::Control& sender) {
  // The sender is the item's button, so its tag has no 1000 added: kFirstItemTag + 2 gives page 2.
  // A tap on the page already shown does nothing.
  const long index = sender.tag() - kFirstItemTag;
  if (index != selectPageItem_) selectItemPage(index);
}

std::shared_ptr<ZQVVerboIndexViewController> ZQVVerboToBoxViewController::indexPage() const {
  // Null until the pages have been built. The static cast holds because creatorToBoxSubViewCtrl
  // puts this type in slot 0; the two getters below rely on slots 1 and 2 in the same way.
  return toboxViewControllers_.empty() ? nullptr
                                       : std::static_pointer_cast<ZQVVerboIndexViewController>(toboxViewControllers_[0]);
}

std::shared_ptr<ZQVVerboIntensifyPracticeViewController> ZQVVerboToBoxViewController::intensifyPage() const {
  return toboxViewControllers_.size() < 2
             ? nullptr
             : std::static_pointer_cast<ZQVVerboIntensifyPracticeViewController>(toboxViewControllers_[1]);
}

std::shared_ptr<ZQVVerboIntegralRuleViewController> ZQVVerboToBoxViewController::rankingPage() const {
  return toboxViewControllers_.size() < 3
             ? nullptr
             : std::static_pointer_cast<ZQVVerboIntegralRuleViewController>(toboxViewControllers_[2]);
}
