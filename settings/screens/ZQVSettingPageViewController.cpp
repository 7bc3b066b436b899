/*
 * Shows the settings list in three groups and carries out what its rows and the sign-out button
 * ask for. dataSourceData fills one list per group, and the table callbacks read them through
 * rowsOf. A row's cellId, not its position, decides how it looks and what a tap does: open another
 * page or ask a question first. Clearing the cache and signing out both go through an alert, and
 * alertViewClickedButtonAtIndex tells them apart by tag.
 */
#include "settings/screens/ZQVSettingPageViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "server/ZQVCacheBase.h"
#include "settings/SettingsHooks.h"
#include "settings/ZQVSettingTableViewCell.h"
#include "settings/screens/ZQVAboutLanzoTableViewController.h"
#include "settings/screens/ZQVSettingMessageRemindViewController.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace setting_page_detail {

// A user record alone is not enough: one with an empty userId counts as signed out.
bool signedIn() {
  auto user = ZQVUserInformation::loginUser();
  return user && !str(user->userId).empty();
}

}  // namespace setting_page_detail

void ZQVSettingPageViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // The rows and the footer are made before the table is shown, so that both are ready when the
  // table needs them.
  dataSourceData();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  makeFooter();

  tableviewShow();
  const double width = sys::Device::screenWidth();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableview()->setFrame({0, 0, width, sys::Device::screenHeight() - 64});
  tableview()->setShowsVerticalScrollIndicator(false);
  // The footer is built in either case but attached only for a signed-in user. The question is
  // asked once, at loading.
  if (setting_page_detail::signedIn()) tableview()->setTableFooterView(tableFooterView_);
}

// The button takes 44 points from y 40, which leaves 20 below it within the footer's 104.
void ZQVSettingPageViewController::makeFooter() {
  const double width = sys::Device::screenWidth();
  tableFooterView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 104));
  tableFooterView_->setBackgroundColor(ui::Color::clear());
  outLoginButton_ = std::make_shared<ui::Button>(ui::Rect(15, 40, width - 30, 44));
  outLoginButton_->setTitle("退出登录");
  outLoginButton_->setCornerRadius(3);
  outLoginButton_->setClipsToBounds(true);
  outLoginButton_->setBackgroundColor(ui::Color::white());
  outLoginButton_->setBorderWidth(1);
  outLoginButton_->setBorderColor(ui::Color::rgb256(141, 201, 55));
  outLoginButton_->setTitleColor(ui::Color::rgb256(141, 201, 55));
  outLoginButton_->titleLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(20, 20, 19, 19)));
  outLoginButton_->addTarget(self<ZQVSettingPageViewController>(), &ZQVSettingPageViewController::outLoginClick,
                             ui::ControlEvent::TouchUpInside);
  tableFooterView_->addSubview(outLoginButton_);
}

void ZQVSettingPageViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("设置");
  setNavBarBackItem();
}

// The ids given here are the ones compared in the cell and tap callbacks. Rows can change places
// without touching those, while a new row needs its own branch there to react to a tap.
void ZQVSettingPageViewController::dataSourceData() {
  using Row = ZQVSettingCellShowModel;
  dataSource_ = {Row::initCellId(kAccountRow, "账户与安全", "")};
  dataSource1_ = {Row::initCellId(kRemindRow, "消息与提醒", ""), Row::initCellId(kClearCacheRow, "清理缓存", "")};
  dataSource2_ = {Row::initCellId(kAboutRow, "关于我们", ""),
                  Row::initCellId(kVersionRow, "版本", "岚舟网家长版 " + ZQVCustomExtra::getAppVersion())};
}

// Any section other than 0 and 1 gets the third list. The result refers to the member itself, so
// it must not be kept across a call of dataSourceData.
const std::vector<ZQVSettingCellShowModel>& ZQVSettingPageViewController::rowsOf(int section) const {
  return section == 0 ? dataSource_ : section == 1 ? dataSource1_ : dataSource2_;
}

int ZQVSettingPageViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  return int(rowsOf(section).size());
}

std::optional<double> ZQVSettingPageViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                    const ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> ZQVSettingPageViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  return 10.0;
}

ui::ViewPtr ZQVSettingPageViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int section) {
  // The first gap is a clear view; the second is ruled above and below, which closes the group under
  // it at the top; the last gap stays plain.
  if (section > 1) return nullptr;
  const double width = tableView.frame().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 10));
  header->setBackgroundColor(ui::Color::clear());
  if (section == 1) {
    // The upper line sits at -0.5, outside the header, over the last half point of the row above;
    // the lower one fills the header's own last half point. The header therefore must not clip its
    // subviews.
    for (double y : {-0.5, 9.5}) {
      auto line = std::make_shared<ui::View>(ui::Rect(0, y, width, 0.5));
      line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
      header->addSubview(line);
    }
  }
  // A plain list keeps the header over the rows passing under it: a tap there is meant for them.
  header->setUserInteractionEnabled(false);
  return header;
}

// Makes a new cell on each call instead of reusing one, so a NEW badge or a hidden arrow cannot
// turn up on another row.
ui::TableViewCellPtr ZQVSettingPageViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = ZQVSettingTableViewCell::create();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const auto& rows = rowsOf(indexPath.section);
  const auto& row = rows.at(std::size_t(indexPath.row));
  // The first row of a group shows its top line, except in section 1, where the header already
  // draws a line at that place.
  cell->topLine()->setHidden(indexPath.row != 0 || indexPath.section == 1);
  cell->closingLine()->setFrame({0, kRowHeight - 0.5, tableView.frame().width(), 0.5});
  // Shown on the last row only: in a group of two, row 0 gives 1 against 2 and hides it, row 1
  // gives 2 against 2 and shows it.
  cell->closingLine()->setHidden(std::size_t(indexPath.row) + 1 != rows.size());
  cell->nameLabel()->setText(row.name);
  cell->specifierLabel()->setText(row.specifier);
  if (row.cellId == kVersionRow) {
    cell->setArrowShown(false);
    const auto& hooks = settingsHooks();
    // Both the hook and its answer are needed; with no hook set the row simply has no badge.
    if (hooks.isNewVersion && hooks.isNewVersion()) {
      auto badge = std::make_shared<ui::Label>(ui::Rect(85, (kRowHeight - 15) / 2, 30, 15));
      badge->setText("NEW");
      badge->setTextAlignment(ui::TextAlignment::Center);
      badge->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(11, 11, 10, 10)));
      badge->setBackgroundColor(ui::Color::rgb256(250, 58, 48));
      badge->setTextColor(ui::Color::white());
      badge->setCornerRadius(7);
      badge->setClipsToBounds(true);
      cell->contentView()->addSubview(badge);
    }
  }
  cell->line()->setHidden(true);
  return cell;
}

void ZQVSettingPageViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto& rows = rowsOf(indexPath.section);
  // An index past the end is ignored here, whereas the cell callback uses at() and would throw.
  if (std::size_t(indexPath.row) >= rows.size()) return;
  const std::string& id = rows[std::size_t(indexPath.row)].cellId;
  auto navigation = navigationController();
  // The version row has no branch in this chain, so tapping it only clears the selection.
  if (id == kAccountRow) {
    // Account management needs a user, so without one a notice is shown and nothing is opened.
    if (!setting_page_detail::signedIn()) {
      showErr(nullptr, "请先登录");
      return;
    }
    if (navigation) navigation->pushViewController(std::make_shared<ZQVAccountManageViewController>(), true);
  } else if (id == kRemindRow) {
    if (navigation) navigation->pushViewController(std::make_shared<ZQVSettingMessageRemindViewController>(), true);
  } else if (id == kClearCacheRow) {
    auto alert = std::make_shared<ui::AlertView>("将会清除本地数据，是否继续?", "",
                                                 std::static_pointer_cast<ui::AlertViewDelegate>(
                                                     self<ZQVSettingPageViewController>()),
                                                 "取消", std::vector<std::string>{"继续"});
    // The page is the delegate of both its alerts, so the tag has to be set before showing; it is
    // all that marks this one as the cache question.
    alert->setTag(kClearCacheAlertTag);
    alert->show();
  } else if (id == kAboutRow) {
    if (navigation) navigation->pushViewController(std::make_shared<ZQVAboutLanzoTableViewController>(), true);
  }
}

void ZQVSettingPageViewController::outLoginClick() {
  auto alert = std::make_shared<ui::AlertView>(
      "确定要退出吗?", "", std::static_pointer_cast<ui::AlertViewDelegate>(self<ZQVSettingPageViewController>()), "取消",
      std::vector<std::string>{"确定"});
  // Leads to the delayed sign-out in alertViewClickedButtonAtIndex; nothing is signed out here.
  alert->setTag(kSignOutAlertTag);
  alert->show();
}

void ZQVSettingPageViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
  // Index 1 is the confirming button in both alerts, 继续 or 确定; any other index changes nothing.
  if (buttonIndex != 1) return;
  if (alertView.tag() == kClearCacheAlertTag) {
    clearCaches();
  } else if (alertView.tag() == kSignOutAlertTag) {
    // Confirmed: nothing is taken in the moment before the sign-out, so no other question is asked
    // of a page about to go and no 返回 drops the sign-out with it.
    auto hold = std::make_shared<ui::Application::InteractionHold>();
    std::weak_ptr<ZQVSettingPageViewController> weak = self<ZQVSettingPageViewController>();
    // The closure shares the hold and releases it before looking for the page, so input comes back
    // even if the page is gone. In that case outLogin is not run.
    sys::mainQueue().after(kSignOutDelay, [weak, hold] {
      hold->release();
      if (auto page = weak.lock()) page->outLogin();
    });
  }
}

// The page does not navigate by itself; whatever follows a sign-out is up to the hook, and without
// one the call does nothing.
void ZQVSettingPageViewController::outLogin() {
  if (const auto& signOut = settingsHooks().signOut) signOut();
}

void ZQVSettingPageViewController::clearCaches(std::function<void()> done) {
  // Thousands of files may go: the sweep keeps off the main loop. Each step skips what it cannot
  // open or remove, and the next still runs.
  auto queue = sys::DispatchQueue::serial("SETTING_CLEAR_CACHE_QUE");
  // Captures only done, not the page, so the sweep runs to its end even if the user leaves. The
  // steps run one after another, and done, if given, is called on the main loop after the last of
  // them.
  queue->async([done = std::move(done)] {
    ZQVDownLoadVoiceDB::emptyTable();
    ZQVDownLoadVoice::deletePathAmrAllFile();
    ZQVDownLoadVoice::deletePathWavAllFile();
    ZQVCacheBase::clearAllCache();
    if (done) sys::mainQueue().async(done);
  });
}
