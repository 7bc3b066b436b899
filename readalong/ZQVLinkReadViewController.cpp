/*
 * Builds the fixed surroundings of a read-along screen in viewDidLoad, one layer after the other,
 * with positions worked out from the screen size and bottomBarHeight(). Buttons, labels and the
 * table are made by getters on first use and then kept, so the first caller fixes their frame from
 * the state at that moment. The call observer follows the screen's appearances instead: it is made
 * anew on appearing, dropped on disappearing and asked through callIsIncoming(). The table
 * callbacks report no rows until a subclass overrides them.
 */
#include "readalong/ZQVLinkReadViewController.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "media/CallStatusObserver.h"
#include "readalong/ReadAlongHooks.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace link_read_base_detail {
const ui::Color kGreen = ui::Color::rgb256(99, 163, 9);
// A picture that can't be loaded counts as 0 × 0, so the layout that uses the size still gets
// numbers to work with.
ui::Size pictureSizeNamed(const std::string& name) {
  auto picture = ui::Image::named(name);
  return picture ? picture->size() : ui::Size{};
}
}  // namespace link_read_base_detail

using namespace link_read_base_detail;

ZQVLinkReadViewController::ZQVLinkReadViewController() = default;

ZQVLinkReadViewController::ZQVLinkReadViewController(std::string kind) : type(std::move(kind)) {}

ZQVLinkReadViewController::~ZQVLinkReadViewController() {
  // Covers a screen destroyed without a disappearance, which would otherwise leave its observer
  // registered.
  if (callCenter_) callCenter_->unregister();
}

double ZQVLinkReadViewController::bottomBarHeight() { return layoutL(69, 69, 55.2, 55.2); }

// Needs the panel from createTableView(). The position is worked out once from the panel's current
// height, so a subclass that resizes the panel has to do so before calling this. With a panel 600
// high and a fade of 240 the overlay starts at 360.
std::shared_ptr<ui::View> ZQVLinkReadViewController::addFadeOverlay() {
  const auto panel = tableviewBgView_->frame();
  const double fade = layoutL(400, 360, 240, 240);
  auto overlay = std::make_shared<ui::View>(ui::Rect(0, panel.height() - fade, panel.width(), fade));
  overlay->setUserInteractionEnabled(false);
  ui::Gradient gradient;
  gradient.colors = {ui::Color::white().withAlpha(0.001), ui::Color::white().withAlpha(0.6), ui::Color::white()};
  // The gradient runs straight down the middle, from nearly clear at the top edge to solid white
  // at the foot.
  gradient.startPoint = {0.5, 0};
  gradient.endPoint = {0.5, 1};
  overlay->setGradient(gradient);
  tableviewBgView_->addSubview(overlay);
  return overlay;
}

// Added as the panel's newest subview, so it lies over the table and covers the first 44 points of
// it.
std::shared_ptr<ui::View> ZQVLinkReadViewController::addHeaderStrip() {
  auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, tableviewBgView_->frame().width(), 44));
  strip->setBackgroundColor(ui::Color::white());
  strip->setShadow(ui::Color::black(), {0, 2}, 0.2, 3);
  tableviewBgView_->addSubview(strip);
  return strip;
}

// The base goes first, then the parts from back to front. A subclass that calls this version first
// finds all the views in place afterwards and can move or refill them.
void ZQVLinkReadViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  createBgImageView();
  setStatusWithUIStatusBarStyleLightContent();
  createTopView();
  createTableView();
  createBotView();
}

void ZQVLinkReadViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarBackItem();
  callCenterCeater();
}

void ZQVLinkReadViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  deregisterCallHandler();
}

void ZQVLinkReadViewController::callCenterCeater() {
  // A second appearance without a disappearance between would otherwise replace the observer while
  // the old one was still registered.
  if (callCenter_) callCenter_->unregister();
  callCenter_ = media::CallStatusObserver::create();
  callCenter_->registerObserver();
}

// Can be called repeatedly: after the first call the pointer is empty and callIsIncoming() answers
// false.
void ZQVLinkReadViewController::deregisterCallHandler() {
  if (callCenter_) callCenter_->unregister();
  callCenter_.reset();
}

bool ZQVLinkReadViewController::callIsIncoming() const { return callCenter_ && callCenter_->isIncoming(); }

void ZQVLinkReadViewController::createBgImageView() {
  bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  bgImageView_->setImage(ui::Image::named(bgImageName));
  // Index 0 puts the picture behind whatever the view already holds, so it can't cover the
  // controls.
  view()->insertSubview(bgImageView_, 0);
}

const std::shared_ptr<ui::Button>& ZQVLinkReadViewController::topLeftButton() {
  if (!topLeftButton_) {
    auto picture = ui::Image::named(topLeftButtonImageName);
    // The button is 20 points wider than its picture, which gives a touch area of at least 20 × 44
    // even when the picture is missing.
    topLeftButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, (picture ? picture->size().width : 0) + 20, 44));
    topLeftButton_->setImage(picture);
    // The screen owns the button and the button owns this action, so a strong pointer here would
    // form a cycle and the screen would never be freed.
    std::weak_ptr<ZQVLinkReadViewController> weak = self<ZQVLinkReadViewController>();
    topLeftButton_->addAction(
        [weak](ui::Control&) {
          if (auto screen = weak.lock()) screen->leftBackNavBar();
        },
        ui::ControlEvent::TouchUpInside);
  }
  return topLeftButton_;
}

const std::shared_ptr<ui::Label>& ZQVLinkReadViewController::topTitleLabel() {
  if (!topTitleLabel_) {
    const double width = sys::Device::screenWidth();
    const double backWidth = topLeftButton()->frame().width();
    // The back button's width is left free on both sides, though a button stands only on the left,
    // so that the title is centred on the screen. On a screen 320 wide with a button of 32 the
    // label starts at 32 and is 256 wide.
    topTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(backWidth, 0, width - 2 * backWidth, 44));
    topTitleLabel_->setText("连续跟读");
    topTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
    topTitleLabel_->setTextColor(ui::Color::white());
    topTitleLabel_->setFont(ui::Font::systemFont(layoutL(19, 18, 17, 17)));
    topTitleLabel_->setBackgroundColor(ui::Color::clear());
  }
  return topTitleLabel_;
}

void ZQVLinkReadViewController::createTopView() {
  topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, sys::Device::screenWidth(), 44));
  topView_->setBackgroundColor(ui::Color::clear());
  topView_->addSubview(topLeftButton());
  topView_->addSubview(topTitleLabel());
  view()->addSubview(topView_);
}

const std::shared_ptr<ui::TableView>& ZQVLinkReadViewController::tableview() {
  if (!tableview_) {
    // A caller that asks for the table before the panel exists gets one with an empty frame;
    // createTableView() gives it the real one later.
    const ui::Rect panel = tableviewBgView_ ? tableviewBgView_->bounds() : ui::Rect();
    tableview_ = std::make_shared<ui::TableView>(panel);
    tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableview_->setBackgroundColor(ui::Color::clear());
    auto footer = std::make_shared<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    tableview_->setTableFooterView(footer);
    // shared_from_this() needs a shared_ptr that already owns the screen, so the table can't be
    // asked for in a constructor.
    auto self = std::dynamic_pointer_cast<ZQVLinkReadViewController>(shared_from_this());
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
  }
  return tableview_;
}

void ZQVLinkReadViewController::createTableView() {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  // The panel starts below the 44-point top bar and a gap of 10, hence 54, and ends where the
  // bottom bar begins. On a screen 667 high with a bar of 69 it is 667 - 54 - 69 = 544 high.
  tableviewBgView_ = std::make_shared<ui::View>(ui::Rect(10, 54, width - 20, height - 44 - 10 - bottomBarHeight()));
  tableviewBgView_->setBackgroundColor(ui::Color::white());
  tableviewBgView_->setCornerRadius(3);
  tableviewBgView_->setClipsToBounds(true);
  tableviewBgView_->addSubview(tableview());
  // Repeats the getter's frame for a new table, but corrects one that was made before the panel.
  tableview()->setFrame(tableviewBgView_->bounds());
  view()->addSubview(tableviewBgView_);
}

const std::shared_ptr<ui::Button>& ZQVLinkReadViewController::botButton() {
  if (!botButton_) {
    const auto size = pictureSizeNamed(stopButtonImageName);
    const double bar = bottomBarHeight();
    // The button stands 10 points from the right edge, centred in the bar's height: a picture 35
    // high in a bar of 69 starts at 17.
    botButton_ = std::make_shared<ui::Button>(
        ui::Rect(sys::Device::screenWidth() - size.width - 10, (bar - size.height) / 2, size.width, size.height));
    botButton_->setBackgroundImage(ui::Image::named(stopButtonImageName));
    botButton_->setTitle("暂停");
    botButton_->setTitleColor(kGreen);
    botButton_->titleLabel()->setFont(ui::Font::systemFont(layoutL(17, 17, 16, 16)));
    std::weak_ptr<ZQVLinkReadViewController> weak = self<ZQVLinkReadViewController>();
    botButton_->addAction(
        [weak](ui::Control&) {
          if (auto screen = weak.lock()) screen->botButtonClick();
        },
        ui::ControlEvent::TouchUpInside);
  }
  return botButton_;
}

const std::shared_ptr<ui::Label>& ZQVLinkReadViewController::botTitleLabel() {
  if (!botTitleLabel_) {
    // The text ends 10 points left of the button. The button's position is read only here, so
    // moving it later leaves the label where it was.
    botTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, botButton()->frame().x() - 10, bottomBarHeight()));
    botTitleLabel_->setTextAlignment(ui::TextAlignment::Right);
    botTitleLabel_->setTextColor(ui::Color::white());
    botTitleLabel_->setBackgroundColor(ui::Color::clear());
    botTitleLabel_->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  }
  return botTitleLabel_;
}

void ZQVLinkReadViewController::createBotView() {
  const double bar = bottomBarHeight();
  botView_ = std::make_shared<ui::View>(ui::Rect(0, sys::Device::screenHeight() - bar, sys::Device::screenWidth(), bar));
  botView_->setBackgroundColor(ui::Color::clear());
  botView_->addSubview(botButton());
  botView_->addSubview(botTitleLabel());
  view()->addSubview(botView_);
  // A first text, so the label isn't blank before the first progress is written.
  botTitleLabelStr1("1", "9");
}

void ZQVLinkReadViewController::botTitleLabelStr1(const std::string& str1, const std::string& str2) {
  ui::AttributedString text(str1, ui::Font::systemFont(layoutL(21, 21, 20, 20)), ui::Color::white());
  text.append({.text = "/" + str2, .font = ui::Font::systemFont(layoutL(17, 17, 16, 16)), .color = ui::Color::white()});
  botTitleLabel()->setAttributedText(text);
}

void ZQVLinkReadViewController::leftBackNavBar() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVLinkReadViewController::popViewController() {
  auto navigation = navigationController();
  if (!navigation) return;
  // The hook may be unset; the search is then skipped and the screen goes back by one.
  const auto& isDetails = readAlongHooks().isSpokenHomeworkDetails;
  if (isDetails) {
    for (const auto& screen : navigation->viewControllers()) {
      // With a stack of home, details, words, sentences this goes straight to details and drops
      // both reading screens, where a plain pop would land on words.
      if (screen && isDetails(*screen)) {
        navigation->popToViewController(screen, true);
        return;
      }
    }
  }
  navigation->popViewControllerAnimated(true);
}

int ZQVLinkReadViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 0; }

ui::TableViewCellPtr ZQVLinkReadViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath&) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("UITableViewCell");
  return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "UITableViewCell");
}

// Rows have no height here, so a subclass that adds rows must override this along with the row
// count and the cell.
std::optional<double> ZQVLinkReadViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return 0.0;
}

void ZQVLinkReadViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  // Takes the selection back at once, so a tapped row doesn't stay marked.
  tableView.deselectRowAtIndexPath(indexPath, true);
}
