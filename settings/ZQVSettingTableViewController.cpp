/*
 * Runs the drawer that slides in from the left over the key window, with one shared instance and a
 * shown flag. Opening creates or reuses the instance, dims the window and slides the panel in.
 * Following an entry pushes a screen and hides the drawer with the flag still set, so it can come
 * back; closing clears the flag. Both ways out slide first and leave the view's removal to a
 * timer, which a way back in cancels. User data comes from the settings hooks.
 */
#include "settings/ZQVSettingTableViewController.h"

#include <utility>

#include "foundation/FoundationHooks.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "settings/SettingsHooks.h"
#include "settings/ZQVSettingTableViewCell.h"
#include "settings/ZQVSettingViewCtrl.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "sys/Timer.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace setting_drawer_detail {

// The instance outlives hiding and closing; resetShared lets it go. shown means opened and not yet
// closed, so it stays true while the drawer is hidden behind a screen it opened.
struct DrawerState {
  std::shared_ptr<ZQVSettingTableViewController> instance;
  bool shown = false;
};

DrawerState& state() {
  static DrawerState drawer;
  return drawer;
}

// Asked again at each use, so a sign-in or sign-out shows at the next refresh. Without the hook
// the answer is a user with no record and no children.
DrawerUser currentUser() {
  const auto& hooks = settingsHooks();
  return hooks.drawerUser ? hooks.drawerUser() : DrawerUser{};
}

// On a screen 360 points wide the panel takes 300 and leaves a strip of 60 at the right.
double panelWidth() { return sys::Device::screenWidth() * 5 / 6; }

const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);

}  // namespace setting_drawer_detail

using setting_drawer_detail::state;

std::shared_ptr<ZQVSettingTableViewController> ZQVSettingTableViewController::instance() { return state().instance; }
bool ZQVSettingTableViewController::isShown() { return state().shown; }

// Opens the drawer from the start. A reused instance first loses its pending removal, and its
// panel jumps back off the left edge without animation, so that the slide starts there; a new one
// gets that place from loadLayout.
void ZQVSettingTableViewController::addSettingTableVIewController() {
  auto& drawer = state();
  if (drawer.instance) {
    drawer.instance->cancelPendingRemoval();
    drawer.instance->view()->removeFromSuperview();
    drawer.instance->movePanel(-drawer.instance->bgView_->frame().width());
  } else {
    drawer.instance = std::make_shared<ZQVSettingTableViewController>();
  }
  drawer.shown = true;
  auto me = drawer.instance;
  const auto& hooks = settingsHooks();
  me->navigationCtrl_ = hooks.rootNavigation ? hooks.rootNavigation() : nullptr;
  auto window = ui::Application::shared()->keyWindow();
  if (window) window->addSubview(me->view());
  // Comes after view() above, because takeTouches passes over a view that is not loaded. It undoes
  // the false left by an earlier hiding or closing.
  me->takeTouches(true);
  // The block holds the drawer weakly, so an animation does not keep it alive once resetShared has
  // dropped it.
  std::weak_ptr<ZQVSettingTableViewController> weak = me;
  ui::View::animateWithDuration(0.3, [weak] {
    if (auto shown = weak.lock()) {
      shown->view()->setBackgroundColor(ui::Color::black().withAlpha(0.6));
      shown->movePanel(0);
    }
  });
  me->userAvatar();
  me->dataSourceData();
  me->setStatusWithUIStatusBarStyleDefault();
}

// Brings back a drawer that hiedSettingTableViewController put aside; before an opening or after a
// close, shown is false and nothing happens. The dimming needs no work here, as hiding moves the
// panel and leaves the background colour.
void ZQVSettingTableViewController::showSettingTableViewController() {
  auto& drawer = state();
  if (!drawer.instance || !drawer.shown) return;
  auto me = drawer.instance;
  // A drawer that stepped aside for a screen it opened comes back on the tab root it was opened
  // from, not over a screen further along that road that asks for it as it shows (a list that is
  // also a tab's page, or one made from such a list, as 邀请好友进群 is).
  if (auto navigation = me->navigationCtrl(); navigation && navigation->viewControllers().size() > 1) return;
  me->cancelPendingRemoval();
  me->takeTouches(true);
  me->userAvatar();
  me->dataSourceData();
  std::weak_ptr<ZQVSettingTableViewController> weak = me;
  ui::View::animateWithDuration(0.1, [weak] {
    if (auto shown = weak.lock()) shown->movePanel(0);
  });
  if (auto window = ui::Application::shared()->keyWindow()) window->addSubview(me->view());
  me->setStatusWithUIStatusBarStyleDefault();
}

// Puts the drawer aside without closing it: shown stays true, which lets
// showSettingTableViewController bring it back. The removal is timed to the length of the slide.
void ZQVSettingTableViewController::hiedSettingTableViewController() {
  auto& drawer = state();
  if (!drawer.instance || !drawer.shown) return;
  auto me = drawer.instance;
  me->takeTouches(false);
  std::weak_ptr<ZQVSettingTableViewController> weak = me;
  ui::View::animateWithDuration(0.1, [weak] {
    if (auto shown = weak.lock()) shown->movePanel(-shown->bgView_->frame().width());
  });
  me->removeViewLater(0.1);
  me->setStatusWithUIStatusBarStyleLightContent();
}

// The two notices go out whenever a user is signed in, even if there is no drawer, because
// closeDrawer simply returns in that case.
void ZQVSettingTableViewController::popSettingTableVIewController() {
  closeDrawer();
  // Sign-in completion closes the drawer while the new user is already in place: the profile and
  // child screens waiting for a sign-in to open the camera hear of it here.
  if (setting_drawer_detail::currentUser().signedIn) {
    for (const char* name : {"USERINFORMATIONVIEW_PHOTOCAMERA", "CHILDINFORMATIONVIEW_PHOTOCAMERA"})
      sys::NotificationCenter::defaultCenter().post(name);
  }
}

// Drops the drawer at once, without a slide. Moving the pointer out empties the shared state
// first, and me keeps the object alive until its timer and view are dealt with.
void ZQVSettingTableViewController::resetShared() {
  auto& drawer = state();
  drawer.shown = false;
  if (auto me = std::move(drawer.instance)) {
    me->cancelPendingRemoval();
    me->view()->removeFromSuperview();
  }
}

// Clears shown before looking for an instance, so that a later showSettingTableViewController does
// nothing. Unlike hiding, it also fades the dimming to clear, over the same 0.3 seconds as the
// opening.
void ZQVSettingTableViewController::closeDrawer() {
  auto& drawer = state();
  drawer.shown = false;
  if (!drawer.instance) return;
  auto me = drawer.instance;
  me->takeTouches(false);
  me->setStatusWithUIStatusBarStyleLightContent();
  std::weak_ptr<ZQVSettingTableViewController> weak = me;
  ui::View::animateWithDuration(0.3, [weak] {
    if (auto shown = weak.lock()) {
      shown->view()->setBackgroundColor(ui::Color::clear());
      shown->movePanel(-shown->bgView_->frame().width());
    }
  });
  me->removeViewLater(0.3);
}

// At most one removal waits at a time, as an earlier one is cancelled first. The timer fires once
// and holds the drawer weakly, so it does nothing if the drawer has gone by then.
void ZQVSettingTableViewController::removeViewLater(double seconds) {
  cancelPendingRemoval();
  std::weak_ptr<ZQVSettingTableViewController> weak = self<ZQVSettingTableViewController>();
  removal_ = sys::Timer::scheduled(seconds, false, [weak](sys::Timer&) {
    auto me = weak.lock();
    if (!me) return;
    me->view()->removeFromSuperview();
    // The drawer spoke for the status bar while it lay over the screens; now the screen on top
    // does again (a sign-in screen presented as the drawer stepped aside has its own style).
    ui::Application::shared()->statusBarAppearanceChanged();
  });
}

void ZQVSettingTableViewController::cancelPendingRemoval() {
  // A removal still pending from a hiding or closing would take away the drawer just opened.
  if (auto timer = removal_.lock()) timer->invalidate();
  removal_.reset();
}

// While it slides out the drawer lies over the window only in looks: a tap then is meant for the
// screen it uncovers (a tab, a row), and must neither be lost nor close the drawer a second time.
void ZQVSettingTableViewController::takeTouches(bool take) {
  if (isViewLoaded()) view()->setUserInteractionEnabled(take);
}

// At 0 the panel is fully open; at minus its width it lies just off the left edge. bgView_ must
// exist, so the view has to be built first.
void ZQVSettingTableViewController::movePanel(double x) {
  auto frame = bgView_->frame();
  frame.origin.x = x;
  bgView_->setFrame(frame);
}

// Builds the panel off the left edge, the header and the two buttons at the foot. The name label
// and the sign-in button share the place at y 145, and subivWebImage shows one of them.
// viewDidLoad hands the header to the table.
void ZQVSettingTableViewController::loadLayout() {
  using setting_drawer_detail::panelWidth;
  const double width = panelWidth();
  const double height = sys::Device::screenHeight();
  auto me = self<ZQVSettingTableViewController>();
  bgView_ = std::make_shared<ui::View>(ui::Rect(-width, 0, width, height));
  view()->addSubview(bgView_);

  userView1_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 200));
  personImageView_ = std::make_shared<ui::View>(ui::Rect((width - 80) / 2, 50, 80, 80));
  userView1_->addSubview(personImageView_);
  userButton_ = std::make_shared<ui::Button>(ui::Rect(0, 30, width, 120));
  userButton_->addTarget(me, &ZQVSettingTableViewController::userViewClick, ui::ControlEvent::TouchUpInside);
  userView1_->addSubview(userButton_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 145, width, 35));
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  userView1_->addSubview(nameLabel_);
  nameImageIcon_ = std::make_shared<ui::Button>(ui::Rect(0, 0, 16, 16));
  nameImageIcon_->setImage(ui::Image::named("setting_icon_name"));
  nameImageIcon_->addTarget(me, &ZQVSettingTableViewController::userViewClick, ui::ControlEvent::TouchUpInside);
  userView1_->addSubview(nameImageIcon_);
  goLoginButton_ = std::make_shared<ui::Button>(ui::Rect((width - 120) / 2, 145, 120, 36));
  goLoginButton_->setTitle("登录/注册");
  goLoginButton_->addTarget(me, &ZQVSettingTableViewController::goLoginButtonClick, ui::ControlEvent::TouchUpInside);
  userView1_->addSubview(goLoginButton_);

  const ui::Color entryColor = ui::Color::rgb256(120, 120, 120);
  // Makes one of the two buttons along the bottom 60 points, each half the panel wide. Opposite
  // insets move the title 6 points right without narrowing it.
  auto entry = [&](double x, const char* title, const char* picture, void (ZQVSettingTableViewController::*action)()) {
    auto button = std::make_shared<ui::Button>(ui::Rect(x, height - 60, width / 2, 60));
    button->setTitle(title);
    button->setImage(ui::Image::named(picture));
    button->setTitleColor(entryColor);
    button->setTitleEdgeInsets({0, 6, 0, -6});
    button->titleLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(16, 16, 15, 15)));
    button->addTarget(me, action, ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(button);
    return button;
  };
  settingButton_ = entry(0, "设置", "setting_icon_set", &ZQVSettingTableViewController::settingButClick);
  helpButton_ = entry(width / 2, "帮助", "setting_icon_help", &ZQVSettingTableViewController::goHelpPage);
  auto line = std::make_shared<ui::View>(ui::Rect(0, height - 60, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  bgView_->addSubview(line);
}

// loadLayout comes first because the steps after it use the views it makes. dataSourceData fills
// the rows before tableviewShow creates the table, so the table's first reload already has them.
void ZQVSettingTableViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  loadLayout();
  const double width = setting_drawer_detail::panelWidth();
  bgView_->setFrame({-width, 0, width, bgView_->frame().height()});
  if (const auto& event = foundationHooks().analyticsEvent) event("SetUp");
  userAvatar();
  dataSourceData();
  view()->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()});
  view()->setBackgroundColor(ui::Color::clear());
  userView1_->removeFromSuperview();
  tableviewShow();
  tableview_->setTableHeaderView(userView1_);
  // Cuts the table from the full screen to the panel's width and ends it 60 points short, so that
  // it does not cover 设置 and 帮助, which were added to the panel earlier.
  tableview_->setFrame({0, 0, width, sys::Device::screenHeight() - 60});
  tableview_->setShowsVerticalScrollIndicator(false);

  goLoginButton_->setCornerRadius(6);
  goLoginButton_->setClipsToBounds(true);
  goLoginButton_->setBackgroundColor(ui::Color::white());
  goLoginButton_->setBorderWidth(1);
  goLoginButton_->setBorderColor(setting_drawer_detail::kThemeGreen);
  goLoginButton_->setTitleColor(setting_drawer_detail::kThemeGreen);
  bgView_->setBackgroundColor(ui::Color::white());
}

void ZQVSettingTableViewController::tableviewShow() {
  tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  auto me = self<ZQVSettingTableViewController>();
  tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview_->setBackgroundColor(ui::Color::clear());
  tableview_->setTableFooterView(std::make_shared<ui::View>());
  bgView_->addSubview(tableview_);
  tableview_->reloadData();
}

// Rebuilds the avatar as three layers in one container, which the next refresh removes whole. For
// the 80-point picture the ring is 92 points wide, starts at -6 and has radius 46.
void ZQVSettingTableViewController::userAvatar() {
  if (!personImageView_) return;  // before the view is built; building runs this again
  const double w = personImageView_->frame().width();
  const double h = personImageView_->frame().height();
  // A refresh replaces the avatar views of the one before.
  if (avatarViews_) avatarViews_->removeFromSuperview();
  avatarViews_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
  avatarViews_->setUserInteractionEnabled(false);
  personImageView_->addSubview(avatarViews_);
  auto ring = std::make_shared<ui::View>(ui::Rect(-6, -6, w + 12, h + 12));
  ring->setCornerRadius((w + 12) / 2);
  ring->setClipsToBounds(true);
  ring->setBackgroundColor(ui::Color::white().withAlpha(0.25));
  avatarViews_->addSubview(ring);
  auto disc = std::make_shared<ui::View>(ui::Rect(-2, -2, w + 4, h + 4));
  disc->setCornerRadius(40);
  disc->setClipsToBounds(true);
  disc->setBackgroundColor(ui::Color::white());
  avatarViews_->addSubview(disc);
  subIV_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, w, h));
  subIV_->setImage(ui::Image::named("chat_head_image"));
  subIV_->setCornerRadius(w / 2);
  subIV_->setClipsToBounds(true);
  avatarViews_->addSubview(subIV_);
  subivWebImage();
}

// A teacher named 王 reads 王老师, another user shows the real name, and one without a name gets a
// grey prompt. Signed out, the name and its icon hide and the sign-in button takes their place.
void ZQVSettingTableViewController::subivWebImage() {
  const DrawerUser user = setting_drawer_detail::currentUser();
  nameLabel_->setHidden(!user.signedIn);
  if (user.signedIn) {
    if (user.userType == "T") {
      nameLabel_->setText(user.realName + "老师");
    } else if (!user.realName.empty()) {
      nameLabel_->setText(user.realName);
      nameLabel_->setTextColor(ui::Color::rgb256(51, 51, 51));
    } else {
      nameLabel_->setText("请设置姓名");
      nameLabel_->setTextColor(ui::Color::rgb256(120, 120, 120));
    }
  }
  goLoginButton_->setHidden(user.signedIn);
  nameLabel_->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(19, 18, 17, 17)));
  nameImageIcon_->setHidden(nameLabel_->isHidden());
  const double width = setting_drawer_detail::panelWidth();
  // Shrinks the label to its text and centres it, so the icon can follow the last letter. In a
  // panel of 300, a text 100 wide puts the label at x 100 and the icon at 194. The font has to be
  // set before this measuring.
  const double t = ZQVCustomExtraUI::adjustWithFont(nameLabel_->font(), nameLabel_->text(), {width, 35}).width;
  auto frame = nameLabel_->frame();
  frame.origin.x = (width - t) / 2;
  frame.size.width = t;
  nameLabel_->setFrame(frame);
  auto icon = nameImageIcon_->frame();
  icon.origin.x = frame.x() + t - 6;
  icon.origin.y = frame.y() + frame.height() / 2 - icon.height() / 2;
  nameImageIcon_->setFrame(icon);
  if (!user.avatar.empty() && subIV_) setImageWithURL(subIV_, user.avatar, ui::Image::named("chat_head_image"));
}

// The child row's detail has three forms: two children give 2个, a record without children gives 0,
// and no record gives an empty text. Row ids, not positions, decide what a tap does.
void ZQVSettingTableViewController::dataSourceData() {
  const DrawerUser user = setting_drawer_detail::currentUser();
  std::string detail = user.hasRecord ? "0" : "";
  if (user.children > 0) detail = std::to_string(user.children) + "个";
  dataSource_ = {ZQVSettingCellShowModel::initCellId(kMyChildrenRow, "setting_icon_1", "我的孩子", detail),
                 ZQVSettingCellShowModel::initCellId(kSubscriptionRow, "setting_icon_2", "订阅", ""),
                 ZQVSettingCellShowModel::initCellId(kFavouritesRow, "setting_icon_3", "我的收藏", "")};
  if (tableview_) tableview_->reloadData();
}

int ZQVSettingTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

std::optional<double> ZQVSettingTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath&) {
  return kRowHeight;
}

// Makes a new cell for each request, because the icon is added as a further subview and a reused
// cell would gather another each time. The cell comes laid out for the full screen, so its parts
// are moved to fit the panel.
ui::TableViewCellPtr ZQVSettingTableViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  auto cell = ZQVSettingTableViewCell::create();
  cell->setFrame({0, 0, sys::Device::screenWidth(), kRowHeight});
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const auto& row = dataSource_.at(std::size_t(indexPath.row));
  auto icon = std::make_shared<ui::ImageView>(ui::Image::named(row.iconName));
  const ui::Size iconSize = icon->image() ? icon->image()->size() : ui::Size{22, 22};
  icon->setFrame({15, (kRowHeight - iconSize.height) / 2, iconSize.width, iconSize.height});
  cell->contentView()->addSubview(icon);
  auto title = cell->nameLabel()->frame();
  title.origin.x = icon->frame().maxX() + 10;
  cell->nameLabel()->setFrame(title);
  cell->nameLabel()->setTextColor(ui::Color::rgb256(120, 120, 120));
  cell->nameLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(16, 16, 15, 15)));
  cell->nameLabel()->setText(row.name.empty() ? "请设置姓名" : row.name);
  cell->specifierLabel()->setText(row.specifier);
  cell->specifierLabel()->setTextColor(ui::Color::rgb256(166, 166, 166));
  cell->specifierLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(15, 15, 14, 14)));
  // The detail ends before the arrow, inside the panel.
  auto detail = cell->specifierLabel()->frame();
  // In a panel of 300, a detail starting at 150 becomes 115 wide and ends at 265; an arrow 8 wide
  // then sits at 277.
  detail.size.width = setting_drawer_detail::panelWidth() - 35 - detail.x();
  cell->specifierLabel()->setFrame(detail);
  auto arrow = cell->arrowImageView()->frame();
  arrow.origin.x = setting_drawer_detail::panelWidth() - 15 - arrow.width();
  cell->arrowImageView()->setFrame(arrow);
  cell->topLine()->setFrame({0, 0, tableView.frame().width(), 0.5});
  cell->topLine()->setHidden(indexPath.row != 0);
  const bool last = std::size_t(indexPath.row) + 1 == dataSource_.size();
  cell->line()->setFrame({last ? 0.0 : 15.0, kRowHeight - 0.5, tableView.frame().width() - (last ? 0 : 15), 0.5});
  return cell;
}

// Of the three rows, 我的孩子 alone asks for a signed-in user. An unset maker gives a null screen,
// which pushAndHide ignores.
void ZQVSettingTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (std::size_t(indexPath.row) >= dataSource_.size()) return;
  const std::string& row = dataSource_[std::size_t(indexPath.row)].cellId;
  if (row == kSubscriptionRow || row == kFavouritesRow) {
    const auto& make = row == kSubscriptionRow ? settingsHooks().subscriptionScreen : settingsHooks().favouritesScreen;
    pushAndHide(make ? make() : nullptr);
    return;
  }
  if (row != kMyChildrenRow) return;
  if (!setting_drawer_detail::currentUser().signedIn) {
    showErr(nullptr, "请先登录");
    return;
  }
  const auto& make = settingsHooks().myChildrenScreen;
  pushAndHide(make ? make() : nullptr);
}

// Without a screen or a navigation it does nothing, so a tap that can open nothing leaves the
// drawer as it was. Hiding, not closing, lets the drawer return once the pushed screen is gone.
void ZQVSettingTableViewController::pushAndHide(const std::shared_ptr<ui::ViewController>& screen) {
  auto navigation = navigationCtrl();
  if (!screen || !navigation) return;
  navigation->pushViewController(screen, true);
  hiedSettingTableViewController();
}

// Serves both the avatar button and the icon beside the name. Signed out, it starts the sign-in
// from the root navigation, while goLoginButtonClick starts it from the selected tab's screen.
void ZQVSettingTableViewController::userViewClick() {
  if (setting_drawer_detail::currentUser().signedIn) {
    const auto& make = settingsHooks().userInformationScreen;
    pushAndHide(make ? make() : nullptr);
    return;
  }
  ZQVSettingViewCtrl::goLoginView(navigationCtrl());
  hiedSettingTableViewController();
}

void ZQVSettingTableViewController::goLoginButtonClick() {
  const auto& selected = settingsHooks().selectedTab;
  ZQVSettingViewCtrl::goLoginView(selected ? selected() : nullptr);
  hiedSettingTableViewController();
}

void ZQVSettingTableViewController::settingButClick() {
  const auto& make = settingsHooks().settingPageScreen;
  pushAndHide(make ? make() : nullptr);
}

void ZQVSettingTableViewController::goHelpPage() {
  const auto& make = settingsHooks().helpListScreen;
  pushAndHide(make ? make() : nullptr);
}

// The strip beside the panel has no control of its own, so a touch there ends up here and closes
// the drawer; showSettingTableViewController then no longer brings it back.
void ZQVSettingTableViewController::touchesBegan(const ui::Touches&, const ui::Event&) { closeDrawer(); }
