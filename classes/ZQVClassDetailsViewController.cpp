/*
 * Runs the class details screen: a table under a picture header, with a class code row, a members
 * row, a mute row and a clear-chat row. viewDidLoad stacks the layers in order and looks up the
 * chat group into imGroup_, which the mute switch and the clear action read later. Taps come back
 * from the cells, the share panel, the alert and the top bar through closures that hold the screen
 * weakly. Muting runs on a serial queue and reports back on the main queue. The navigation bar is
 * hidden on each appearance and shown again before a push or a pop.
 */
#include "classes/ZQVClassDetailsViewController.h"

#include <algorithm>

#include "classes/ClassesHooks.h"
#include "classes/ZQVClassDetailsViews.h"
#include "foundation/ZQVTopNavigationView.h"
#include "kits/ChatClient.h"
#include "kits/MessageComposer.h"
#include "sys/DispatchQueue.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/TableView.h"

namespace class_details_detail {
const ui::Color kBackgroundGrey = ui::Color::rgb256(241, 241, 241);
const ui::Color kLineGrey = ui::Color::rgb256(204, 204, 204);

// The line is half a point high, so a caller that wants it just inside the bottom edge passes the
// row height minus 0.5, which is 59.5 for the 60-point members row.
void addLine(ui::TableViewCell& cell, double y) {
  auto line = std::make_shared<ui::View>(ui::Rect(0, y, sys::Device::screenWidth(), 0.5));
  line->setBackgroundColor(kLineGrey);
  cell.contentView()->addSubview(line);
}
}  // namespace class_details_detail

void ZQVClassDetailsViewController::viewDidLoad() {
  using namespace class_details_detail;
  BaseTableViewController::viewDidLoad();
  setStatusWithUIStatusBarStyleLightContent();
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, true);
  // Has to come before the rows are built: groupIsIgnored reads imGroup_ and answers false while
  // it is empty.
  imGroup_ = getIMGroupWithIMGroupID(classInfoModel_.imGroupId);
  // The background goes in first, so views added to the same parent later, such as the top bar
  // below, are drawn over it.
  showBgImageView();
  tableviewShow();
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableview()->setFrame(ui::Rect(0, 0, width, height));
  // With an empty closure, a tap on the class picture has no effect on this screen.
  classDetailsHeadView_ = ZQVClassDetailsHeadView::initImageblock([] {});
  classDetailsHeadView_->setClassName(classInfoModel_.className, classInfoModel_.schoolName,
                                      classInfoModel_.avatar.value_or(""));
  tableview()->setTableHeaderView(classDetailsHeadView_);
  // The footer's grey fills the screen below the rows; a short screen gets none.
  const double footerHeight = std::max(0.0, height - classDetailsHeadView_->frame().height() - 260);
  // With the 235-point header, a 568-point screen gets 568 - 235 - 260 = 73 points, while a
  // 480-point one comes to -15 and is held at 0.
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, footerHeight));
  footer->setBackgroundColor(kBackgroundGrey);
  tableview()->setTableFooterView(footer);
  topNavigationView_ = ZQVTopNavigationView::create();
  topNavigationView_->topTitleLabel()->setText("班级详情");
  // The screen owns the top bar and the bar owns this closure, so a strong pointer here would be a
  // cycle that keeps the screen alive for good.
  std::weak_ptr<ZQVClassDetailsViewController> weak = self<ZQVClassDetailsViewController>();
  topNavigationView_->brackBlock = [weak] {
    if (auto me = weak.lock()) me->leftBackNavBar();
  };
  view()->addSubview(topNavigationView_);
  const auto& hooks = classesHooks();
  // Each hook may be unset and is tested before its call. Without makeSocial, social_ stays null
  // and partScialClick returns at once.
  if (hooks.makeSocial) social_ = hooks.makeSocial();
  if (hooks.socialConfiguration) hooks.socialConfiguration(hooks.webLink ? hooks.webLink() : std::string());
}

void ZQVClassDetailsViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setStatusWithUIStatusBarStyleLightContent();
  // Repeated on each appearance because goClassPage shows the bar before it pushes the members
  // screen.
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
  // Rebuilding the rows sets the mute switch again from groupIsIgnored when the user comes back.
  if (tableview()) tableview()->reloadData();
}

// Takes the first group in the kit's list whose id matches and stores it in imGroup_ as well as
// returning it. Without a kit the loop runs over an empty list.
kits::ChatGroup ZQVClassDetailsViewController::getIMGroupWithIMGroupID(const std::string& groupId) {
  // A class without a group has nothing to look up in the kit.
  if (!groupId.empty()) {
    auto kit = kits::ChatClient::sharedInstance();
    for (const auto& group : kit ? kit->groupList() : std::vector<kits::ChatGroup>()) {
      if (group.groupId == groupId) {
        imGroup_ = group;
        break;
      }
    }
  }
  // A group made here has nothing set but its id. That is enough for muting, since groupIsIgnored
  // and isIgnoreGroup work by the id whenever there is a kit.
  if (!imGroup_) {
    kits::ChatGroup made;
    made.groupId = groupId;
    imGroup_ = made;
  }
  return *imGroup_;
}

bool ZQVClassDetailsViewController::groupIsIgnored() {
  // With no id there is nothing to look up, so the switch shows off.
  if (!imGroup_ || imGroup_->groupId.empty()) return false;
  auto kit = kits::ChatClient::sharedInstance();
  // Without a kit the flag stored in the group is the only source left; it says enabled, so it is
  // inverted to mean ignored.
  if (!kit) return !imGroup_->isPushNotificationEnabled;
  const auto ignored = kit->ignoredGroupIds();
  return std::find(ignored.begin(), ignored.end(), imGroup_->groupId) != ignored.end();
}

// Hands the change to the kit on a background queue and shows the outcome as a hint. The switch
// has already moved when this runs, so success needs no redraw, while failure has to undo what the
// user sees.
void ZQVClassDetailsViewController::isIgnoreGroup(bool ignore) {
  std::weak_ptr<ZQVClassDetailsViewController> weak = self<ZQVClassDetailsViewController>();
  // Called from the background queue, so it touches the screen only inside the main-queue block.
  // The weak pointer lets a pending change finish without holding a screen the user has left.
  auto finished = [weak](bool failed) {
    sys::mainQueue().async([weak, failed] {
      auto me = weak.lock();
      if (!me) return;
      if (failed) {
        me->showHint("设置失败");
        // The reload builds the switch again from groupIsIgnored, which puts it back to the
        // recorded setting.
        if (me->tableview()) me->tableview()->reloadData();
      } else {
        me->showHint("设置成功");
      }
    });
  };
  const std::string groupId = imGroup_ ? imGroup_->groupId : std::string();
  auto kit = kits::ChatClient::sharedInstance();
  // This early failure also goes through the main queue, so the table is not reloaded inside the
  // switch's own event.
  if (groupId.empty() || !kit) {
    finished(true);
    return;
  }
  // The kit answers off the main loop, one change after another in the order of the taps, so the
  // last tap is what stays; the screen is reached from there on the main loop.
  static auto* const pushSettingQueue = new std::shared_ptr<sys::DispatchQueue>(sys::DispatchQueue::serial("GROUP_PUSH_QUEUE"));
  (*pushSettingQueue)->async([kit, groupId, ignore, finished] {
    // A value in the kit's answer counts as failure; an empty answer is success.
    finished(kit->ignoreGroupPushNotification(groupId, ignore).has_value());
  });
}

void ZQVClassDetailsViewController::goClassPage() {
  auto nav = navigationController();
  if (nav) nav->setNavigationBarHidden(false, false);
  const auto& hooks = classesHooks();
  // The members screen comes from a hook; when that is unset or returns null, nothing is pushed.
  auto members = hooks.makeClassMembersScreen ? hooks.makeClassMembersScreen(classInfoModel_) : nullptr;
  if (nav && members) nav->pushViewController(members, true);
}

// Asks first and clears from the alert's closure. The alert is kept in clearAlert_, hence the weak
// pointer to the screen in that closure.
void ZQVClassDetailsViewController::clearAction() {
  clearAlert_ = std::make_shared<ui::AlertView>("", "清空班级群聊记录", std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                                std::vector<std::string>{"确定"});
  std::weak_ptr<ZQVClassDetailsViewController> weak = self<ZQVClassDetailsViewController>();
  clearAlert_->onButton = [weak](ui::AlertView&, int buttonIndex) {
    auto me = weak.lock();
    // Index 1 is the confirm button; any other index leaves the chat alone.
    if (!me || buttonIndex != 1) return;
    const std::string groupId = me->imGroup_ ? me->imGroup_->groupId : std::string();
    if (!groupId.empty()) {
      // Sent before the stored messages are removed below. It takes the id from imGroup_, which
      // viewDidLoad looked up by the same model id that the conversation is found with.
      sys::NotificationCenter::defaultCenter().post(kRemoveAllMessages, nullptr, sys::Json{{"groupId", groupId}});
    }
    auto kit = kits::ChatClient::sharedInstance();
    if (kit && !me->classInfoModel_.imGroupId.empty()) {
      if (auto conversation = kit->conversationForChatter(me->classInfoModel_.imGroupId, kits::ChatType::GroupChat)) {
        conversation->removeAllMessages();
      }
    }
    me->showHint("消息已经清空");
  };
  clearAlert_->show();
}

void ZQVClassDetailsViewController::showPartScialView() {
  // The empty rect is only a start, because showSocialView resizes the panel to the whole screen.
  partScialView_ = ZQVPartScialView::initWithFrame(ui::Rect());
  partScialView_->showSocialView();
  std::weak_ptr<ZQVClassDetailsViewController> weak = self<ZQVClassDetailsViewController>();
  // Set after the panel is already up, which works because a tap can be delivered only once this
  // method has returned to the main loop.
  partScialView_->partscialViewBlock = [weak](const std::string& name) {
    auto me = weak.lock();
    if (!me) return;
    if (name == ZQVPartScialView::kQQ || name == ZQVPartScialView::kWeChat) {
      me->partScialClick(name);
    } else if (name == ZQVPartScialView::kSms) {
      me->sendSMS();
    } else if (name == ZQVPartScialView::kCopy) {
      me->partScialClickFuzhi();
    }
    // Reached for every name, including the empty one of a cancelled panel, which matches no
    // branch above. The panel's finish holds its own reference, so dropping this one does not
    // destroy it in mid-call.
    me->partScialView_.reset();
  };
}

// Both values are percent-encoded so that a character such as & in a class code cannot split the
// query. Code C and user U give the web link followed by
// /home/share/shareClass?classCode=C&userId=U.
std::string ZQVClassDetailsViewController::shareLink() const {
  const auto& hooks = classesHooks();
  const std::string web = hooks.webLink ? hooks.webLink() : std::string();
  return web + "/home/share/shareClass?classCode=" + sys::percentEncodeQueryValue(classInfoModel_.classCode) +
         "&userId=" + sys::percentEncodeQueryValue(classesLoginUserId());
}

void ZQVClassDetailsViewController::partScialClick(const std::string& platform) {
  if (!social_) return;
  const std::string title = classesLoginRealName() + "邀请你加入班级";
  const std::string text = classInfoModel_.className + "\n班级编号：" + classInfoModel_.classCode;
  // The content and the receiver are handed over before socialViewClick names the platform. The
  // receiver is this screen, whose socialFinish does nothing.
  social_->shareList(text, title, shareLink(), self<ZQVClassDetailsViewController>());
  social_->socialViewClick(platform);
}

void ZQVClassDetailsViewController::sendSMS() {
  auto composer = kits::MessageComposer::shared();
  // A device that cannot send text ends here without a hint.
  if (!composer || !composer->canSendText()) return;
  // The recipient list passed below is empty, so the user picks whom to write to.
  const std::string body = classesLoginRealName() + "邀请你加入岚舟网班级。岚舟网APP快速安装点这里:" + shareLink();
  // The composer closes itself whatever the user did; nothing else follows.
  composer->present({}, body, [](kits::ComposeResult) {});
}

void ZQVClassDetailsViewController::partScialClickFuzhi() {
  // Copies the bare class code, not the share link.
  ui::Pasteboard::generalPasteboard().setString(classInfoModel_.classCode);
  showErr(nullptr, "复制成功");
}

void ZQVClassDetailsViewController::leftBackNavBar() {
  auto nav = navigationController();
  if (!nav) return;
  // The bar belongs to the whole navigation stack, so it is shown again before the pop; otherwise
  // the screen underneath could appear without one.
  nav->setNavigationBarHidden(false, false);
  nav->popViewControllerAnimated(true);
}

void ZQVClassDetailsViewController::showBgImageView() {
  auto background = std::make_shared<ui::ImageView>(
      ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  background->setImage(ui::Image::named("spoken_link_read_bg_Image"));
  view()->addSubview(background);
}

int ZQVClassDetailsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  return section == 2 ? 2 : 1;
}

ui::TableViewCellPtr ZQVClassDetailsViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath& indexPath) {
  using class_details_detail::addLine;
  using Cell = ZQVClassDetailsTablevViewCellTableViewCell;
  // A new cell is made each time instead of a reused one, because the cell builders add subviews
  // and a second pass would stack them over the first.
  auto cell = Cell::make();
  std::weak_ptr<ZQVClassDetailsViewController> weak = self<ZQVClassDetailsViewController>();
  if (indexPath.section == 0) {
    cell->classCodeCell(classInfoModel_.classCode, [weak] {
      if (auto me = weak.lock()) me->showPartScialView();
    });
  } else if (indexPath.section == 1) {
    cell->classMemberCell(classInfoModel_.classStuCount, classInfoModel_.clsAppInstalledCount);
    addLine(*cell, Cell::classMemberCellH() - 0.5);
  } else if (indexPath.row == 0) {
    cell->groutMessageCell(groupIsIgnored(), [weak](bool on) {
      if (auto me = weak.lock()) me->isIgnoreGroup(on);
    });
  } else {
    cell->tableviewCell("清空班级群聊记录");
    addLine(*cell, Cell::CellH() - 0.5);
  }
  // Each section's first row gets a line on top. The mute row gets none at its bottom here, as the
  // clear row follows directly.
  if (indexPath.row == 0) addLine(*cell, 0);
  return cell;
}

std::optional<double> ZQVClassDetailsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& indexPath) {
  using Cell = ZQVClassDetailsTablevViewCellTableViewCell;
  // These heights must match the frames the cell builders lay out: 91 for the code row, 60 for the
  // members row and 49 for the two rows of the last section.
  if (indexPath.section == 0) return Cell::classCodeCellH();
  if (indexPath.section == 1 && indexPath.row == 0) return Cell::classMemberCellH();
  return Cell::CellH();
}

std::optional<double> ZQVClassDetailsViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
  // Section 1 needs no gap because the code row above it already ends in a grey strip of its own.
  return section == 1 ? 0.0 : 10.0;
}

ui::ViewPtr ZQVClassDetailsViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int section) {
  if (section == 1) return nullptr;
  auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.frame().width(), 10));
  strip->setBackgroundColor(class_details_detail::kBackgroundGrey);
  return strip;
}

void ZQVClassDetailsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // The code row and the mute row do nothing when selected; their share button and switch report
  // through closures instead.
  if (indexPath.section == 1) goClassPage();
  if (indexPath.section == 2 && indexPath.row == 1) clearAction();
}
