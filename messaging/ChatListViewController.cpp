#include "messaging/ChatListViewController.h"

#include <algorithm>
#include <cstdlib>

#include "accounts/AccountsHooks.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/ValueText.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVNONewWorkTopView.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/ZQVChatRecords.h"
#include "kits/ChatClient.h"
#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "messaging/ChatViewController.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessagingHooks.h"
#include "notices/ZQVActivityNotificationDB.h"
#include "notices/ZQVActivityNotificationModel.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVNoificationListTableViewCell.h"
#include "server/BMNetWorkBase.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/feed/ZQVStudyDynamicDB.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace chat_list_view_controller_detail {

// Shared by every list: the banner's height while it shows.
double gTopOffset = 0;

std::string signedInId() {
  auto user = ZQVUserInformation::loginUser();
  return user ? str(user->userId) : std::string();
}

bool hasKey(const sys::Json& object, const char* key) { return object.is_object() && object.contains(key); }

std::int64_t stampOf(const ChatListRow& row) {
  if (const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row)) {
    auto latest = *conversation ? (*conversation)->latestMessage() : nullptr;
    return latest ? latest->timestamp : 0;
  }
  const auto& model = std::get<std::shared_ptr<ZQVChatListModel>>(row);
  return model ? model->timestamp() : 0;
}

}  // namespace chat_list_view_controller_detail

using namespace chat_list_view_controller_detail;

std::shared_ptr<ChatListViewController> ChatListViewController::create() {
  std::shared_ptr<ChatListViewController> list(new ChatListViewController());
  auto requests = ZQVChatAsyncBlockRequest::sharedInstance();
  requests->removeDelegate(list);
  requests->addDelegate(list);
  return list;
}

ChatListViewController::ChatListViewController() = default;

ChatListViewController::~ChatListViewController() {
  if (auto kit = kits::ChatClient::sharedInstance()) kit->removeDelegate(this);
  sys::NotificationCenter::defaultCenter().removeObserver(this);
  sys::MainLoop::shared().cancelTarget(this);
}

double ChatListViewController::topOffset() { return gTopOffset; }

// --- The home-school tab's side ---

void ChatListViewController::registerNotifications() {
  auto kit = kits::ChatClient::sharedInstance();
  if (!kit) return;
  kit->removeDelegate(this);
  kit->addDelegate(self<ChatListViewController>());
}

void ChatListViewController::unregisterNotifications() {
  if (auto kit = kits::ChatClient::sharedInstance()) kit->removeDelegate(this);
}

void ChatListViewController::setParentNav(const std::shared_ptr<ui::NavigationController>& navigation) {
  parentNav_ = navigation;
}

// --- Rows ---

int ChatListViewController::dataSourceTypeWithDataSource(const ChatListRow& row) {
  if (std::holds_alternative<std::shared_ptr<kits::ChatConversation>>(row)) return 1;
  const auto& model = std::get<std::shared_ptr<ZQVChatListModel>>(row);
  return model ? model->msgType() : 0;
}

std::vector<ChatListRow> ChatListViewController::loadDataSource() {
  std::vector<ChatListRow> rows;
  auto kit = kits::ChatClient::sharedInstance();
  if (kit && kit->isLoggedIn()) {
    for (auto& conversation : kit->conversations()) rows.emplace_back(conversation);
  }
  auto fixed = [&](std::int32_t kind, bool hidden, const std::string& text, const std::string& time, long long count,
                   bool present) {
    if (hidden || !present) return;
    rows.emplace_back(ZQVChatListModel::modelWithSubTitle(text, time, std::to_string(count), kind));
  };
  if (auto record = ZQVChatAddGroupDB::latestMessage()) {
    fixed(ZQVChatListModel::kAddGroup, ZQVUserDefaults::getAddGroupChatListHide(), record->allMsg, record->time,
          ZQVChatAddGroupDB::unreadMessagesCount(), true);
  }
  // "新朋友" while the friend-request table holds a row and the parent has not swiped it off since
  // the last one was stored: the newest row's line as the new-friends list words it (a request, an
  // answer of hers or theirs), its time, and how many the parent has not seen; it opens the
  // new-friends list, the one way there.
  if (auto request = ZQVChatAddFriendDB::latestMessage()) {
    fixed(ZQVChatListModel::kNewFriend, ZQVUserDefaults::getAddFriendChatListHide(), request->allMsg(), request->time,
          ZQVChatAddFriendDB::unreadMessagesCount(), true);
  }
  auto notice = [&](std::int32_t kind, bool hidden, const ZQVOperationNotificatio::Notice& item, bool useTitle,
                    long long count) {
    if (!item) return;
    // A notice's content is HTML; the row shows its text, as the notice lists do.
    fixed(kind, hidden, useTitle ? item->title : ZQVNoificationListTableViewCell::plainText(item->content),
          item->sendTime, count, true);
  };
  notice(ZQVChatListModel::kSystemNotice, ZQVUserDefaults::getSysNotificationChatListHide(),
         ZQVOperationNotificatio::getSysNewItem(), true, ZQVOperationNotificatio::countSysinReceiveSession());
  notice(ZQVChatListModel::kClassNotice, ZQVUserDefaults::getClassNotificationChatListHide(),
         ZQVOperationNotificatio::getNewItem(), false, ZQVOperationNotificatio::countReceiveSession());
  notice(ZQVChatListModel::kHomework, ZQVUserDefaults::getHomeWorkChatListHide(),
         ZQVOperationNotificatio::getHomeWorkNewItem(), false, ZQVOperationNotificatio::homeWorkNotificationCount());
  notice(ZQVChatListModel::kApplyClass, ZQVUserDefaults::getAddClassNotificationChatListHide(),
         ZQVOperationNotificatio::getApplyClassNewItem(), true, ZQVOperationNotificatio::countApplyClassReceiveSession());
  notice(ZQVChatListModel::kAllSchool, ZQVUserDefaults::getAllSchoolNotificationChatListHide(),
         ZQVOperationNotificatio::getSchoolNewItem(), false, ZQVOperationNotificatio::getAllSchoolNotificationCount());

  // Newest first; equal stamps keep no particular order.
  std::vector<std::pair<std::int64_t, ChatListRow>> stamped;
  stamped.reserve(rows.size());
  for (auto& row : rows) stamped.emplace_back(stampOf(row), std::move(row));
  std::stable_sort(stamped.begin(), stamped.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  rows.clear();
  for (auto& [stamp, row] : stamped) rows.push_back(std::move(row));

  // The study feed always, and the activities above it.
  std::shared_ptr<ZQVStudyDynamicModel> feed;
  if (!signedInId().empty()) feed = ZQVStudyDynamicDB::newStudyDynamic();
  if (feed) {
    rows.insert(rows.begin(), ZQVChatListModel::modelWithSubTitle(
                                  feed->content, feed->sendTime,
                                  std::to_string(ZQVStudyDynamicDB::getStudyDynamicUnreadCount()), ZQVChatListModel::kStudyFeed));
  } else {
    rows.insert(rows.begin(), ZQVChatListModel::modelWithSubTitle(kStudyFeedPlaceholder, ZQVCustomExtra::getFirstRunTime(),
                                                                  "0", ZQVChatListModel::kStudyFeed));
  }
  if (auto activity = ZQVActivityNotificationDB::newActivityNotification()) {
    rows.insert(rows.begin(),
                ZQVChatListModel::modelWithSubTitle(activity->name, activity->releaseTime,
                                                    std::to_string(ZQVUserDefaults::getActivityNotificationCount()),
                                                    ZQVChatListModel::kActivity));
  }

  // Conversations that are not shown: commands, no partner, oneself, no message, a group no
  // longer stored. The group table is the user's list only once the service has answered it since
  // this sign-in or launch: before that a group missing from it (a first sign-in, whose messaging
  // login delivers the group's history first) is hidden but kept, and shows with the rebuild that
  // follows the answer.
  const std::string me = signedInId();
  const bool groupsKnown = ZQVChatAsyncBlockRequest::sharedInstance()->groupListAnswered();
  for (std::size_t i = 0; i < rows.size();) {
    const auto* item = std::get_if<std::shared_ptr<kits::ChatConversation>>(&rows[i]);
    if (!item || !*item) {
      ++i;
      continue;
    }
    auto conversation = *item;
    auto latest = conversation->latestMessage();
    const std::string& chatter = conversation->chatter();
    bool drop = false;
    if (latest && !latest->messageBodies.empty() && latest->messageBodies.front().type == kits::BodyType::Command) {
      drop = true;
    } else if (chatter.empty()) {
      drop = true;
    } else if (!me.empty() && chatter == me) {
      drop = true;
      removeConversationWithChatter(chatter, false);
    } else if (!latest) {
      drop = true;
    } else if (conversation->conversationType() == kits::ChatType::GroupChat &&
               !ZQVChatGroupListDB::loadGroupWithIMGroupID(chatter)) {
      drop = true;
      if (groupsKnown) removeConversationWithChatter(chatter, false);
    }
    if (drop) {
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return rows;
}

long ChatListViewController::unreadTotal(const std::vector<ChatListRow>& rows) const {
  // The tab's badge is the sum of the badges the list shows, so the two always agree: a kind
  // with no row, or a count read from another source than its row, adds nothing. Group
  // applications and friend requests are not counted, as the tab bar's own sum leaves them out.
  long long total = 0;
  for (const auto& row : rows) {
    if (const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row)) {
      if (*conversation) total += (*conversation)->unreadMessagesCount();
      continue;
    }
    const auto& model = std::get<std::shared_ptr<ZQVChatListModel>>(row);
    if (!model || model->msgType() == ZQVChatListModel::kAddGroup || model->msgType() == ZQVChatListModel::kNewFriend)
      continue;
    const long long count = std::atoll(model->unreadMessagesCount().c_str());
    if (count > 0) total += count;
  }
  return static_cast<long>(total);
}

std::string ChatListViewController::lastMessageTimeByConversation(kits::ChatConversation& conversation) {
  return ChatListCell::lastMessageTimeByConversation(conversation);
}

std::string ChatListViewController::subTitleMessageByConversation(kits::ChatConversation& conversation) {
  return ChatListCell::subTitleMessageByConversation(conversation);
}

int ChatListViewController::unreadMessageCountByConversation(kits::ChatConversation& conversation) {
  return ChatListCell::unreadMessageCountByConversation(conversation);
}

void ChatListViewController::refreshDataSource() {
  auto& loop = sys::MainLoop::shared();
  std::weak_ptr<ChatListViewController> weak = self<ChatListViewController>();
  // The rows live on the main loop: a request from a writer thread hops there first.
  if (!loop.isMainThread()) {
    loop.post([weak] {
      if (auto me = weak.lock()) me->refreshDataSource();
    });
    return;
  }
  // Every incoming message asks several times (the tab bar twice, the list once), and a burst of
  // messages asks for each: the requests of one turn of the main loop share one rebuild on the next.
  if (rebuildPosted_) return;
  rebuildPosted_ = true;
  loop.post([weak] {
    if (auto me = weak.lock()) me->rebuild();
  });
}

void ChatListViewController::rebuild() {
  // Cleared first: a request from here on, from inside this rebuild too, is not lost but brings
  // one more rebuild; and a rebuild that throws leaves the next request free to post again.
  rebuildPosted_ = false;
  dataSource_ = loadDataSource();
  ++rebuilds_;
  sys::NotificationCenter::defaultCenter().post(kUnreadCountNotification, nullptr,
                                                sys::Json{{"count", std::to_string(unreadTotal(dataSource_))}});
  if (tableview()) tableview()->reloadData();
  hideHud();
  noContentViewShow();
}

void ChatListViewController::insertEnd() {
  std::weak_ptr<ChatListViewController> weak = self<ChatListViewController>();
  sys::MainLoop::shared().post([weak] {
    if (auto me = weak.lock()) me->refreshDataSource();
  });
}

void ChatListViewController::noContentViewShow() {
  if (dataSource_.empty()) {
    addNoContentView(kEmptyText);
  } else {
    clearPromptView();
  }
}

void ChatListViewController::removeConversationWithChatter(const std::string& chatter, bool deleteMessages) {
  if (!ZQVObjectUtil::isValidString(chatter)) return;
  if (auto kit = kits::ChatClient::sharedInstance()) kit->removeConversationByChatter(chatter, deleteMessages, false);
}

void ChatListViewController::isConnect(bool connected) {
  if (auto table = tableview()) table->setTableHeaderView(connected ? nullptr : networkStateView_);
}

void ChatListViewController::networkChanged(int) { reachabilityChanged(true); }

void ChatListViewController::reachabilityChanged(bool fromKit) {
  if (BMNetWorkBase::reachabilityChanged() == 0) {
    gTopOffset = 44;
    if (!noNetView_) noNetView_ = ZQVNONewWorkTopView::initWithFrame(ui::Rect(0, 0, sys::Device::screenWidth(), 44));
    if (isViewLoaded()) view()->addSubview(noNetView_);
  } else {
    gTopOffset = 0;
    if (noNetView_) noNetView_->removeFromSuperview();
    noNetView_.reset();
    if (fromKit) {
      auto kit = kits::ChatClient::sharedInstance();
      if (kit && !kit->isLoggedIn() && ZQVUserDefaults::isLogin()) {
        if (const auto& login = accountsHooks().imKitLogin) login();
      }
    }
  }
  placeTable();
}

void ChatListViewController::placeTable() {
  auto table = tableview();
  if (!table) return;
  table->setFrame(
      ui::Rect(0, gTopOffset, sys::Device::screenWidth(), sys::Device::screenHeight() - 64 - 49 - gTopOffset));
}

// --- Screen ---

void ChatListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64 - 49));
  tableviewShow();
  createHeaderView();
  reachabilityChanged(false);

  const double width = tableview()->frame().width();
  networkStateView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 44));
  networkStateView_->setBackgroundColor(ui::Color::rgb255(255, 199, 199, 0.5));
  auto mark = std::make_shared<ui::ImageView>(ui::Image::named("messageSendFail"));
  mark->setFrame(ui::Rect(10, 12, 20, 20));
  networkStateView_->addSubview(mark);
  auto text = std::make_shared<ui::Label>(ui::Rect(35, 0, width - 45, 44));
  text->setFont(ui::Font::systemFont(15));
  text->setTextColor(ui::Color::gray());
  text->setBackgroundColor(ui::Color::clear());
  text->setText("当前网络连接失败");
  networkStateView_->addSubview(text);

  std::weak_ptr<ChatListViewController> weak = self<ChatListViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ChatListViewController>(), kRefreshNotification,
                                                       [weak](const sys::Notification&) {
                                                         if (auto me = weak.lock()) me->refreshDataSource();
                                                       });
}

void ChatListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  std::weak_ptr<ChatListViewController> weak = self<ChatListViewController>();
  sys::MainLoop::shared().postDelayed(
      0.1,
      [weak] {
        if (auto me = weak.lock()) me->viewwillDatasource();
      },
      this);
  setStatusWithUIStatusBarStyleLightContent();
}

void ChatListViewController::viewwillDatasource() {
  refreshDataSource();
  registerNotifications();
  ZQVChatAddFriendDB::instance().addDelegate(std::weak_ptr<ZQVChatAddFriendDBDelegate>(self<ChatListViewController>()));
  ZQVChatAddGroupDB::instance().addDelegate(std::weak_ptr<ZQVChatAddGroupDBDelegate>(self<ChatListViewController>()));
}

void ChatListViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  ZQVChatAddFriendDB::instance().removeDelegate();
  ZQVChatAddGroupDB::instance().removeDelegate();
}

void ChatListViewController::refreshLoad() {
  sys::MainLoop::shared().postDelayed(
      1.0,
      [] {
        if (const auto& fetch = accountsHooks().queNotification) fetch();
      },
      this);
  std::weak_ptr<ChatListViewController> weak = self<ChatListViewController>();
  sys::MainLoop::shared().post([weak] {
    auto me = weak.lock();
    if (!me) return;
    me->refreshDataSource();
    me->setAllLoad(true);
    sys::MainLoop::shared().postDelayed(
        0.2,
        [weak] {
          if (auto me = weak.lock()) me->testFinishedLoadData();
        },
        me.get());
  });
}

// --- Table ---

int ChatListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

ui::TableViewCellPtr ChatListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return nullptr;
  const int kind = dataSourceTypeWithDataSource(dataSource_[static_cast<std::size_t>(indexPath.row)]);
  std::string identifier = kind == 1 ? "chatListCell"
                           : (kind == ZQVChatListModel::kActivity || kind == ZQVChatListModel::kStudyFeed)
                               ? "notificationActivity"
                               : "notification";
  auto cell = std::dynamic_pointer_cast<ChatListBaseCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    if (kind == 1) {
      cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Default, identifier);
    } else {
      cell = std::make_shared<ChatListNotificationCell>(ui::TableViewCellStyle::Default, identifier);
    }
    if (identifier != "notificationActivity") {
      cell->setRightButtons({ui::SwipeButton{ui::Image::named("hs_chatlist_delete"), "", ui::Color::rgb256(99, 163, 9),
                                             kDeleteTag}},
                            60);
      cell->setSwipeDelegate(self<ChatListViewController>());
    }
  }
  cell->showCellWithDataSource(dataSource_, indexPath.row);
  return cell;
}

std::optional<double> ChatListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return ChatListBaseCell::cellHeight();
}

void ChatListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  bool anyOpen = false;
  for (auto& cell : tableView.visibleCells()) {
    if (auto swipe = std::dynamic_pointer_cast<ui::SwipeTableViewCell>(cell); swipe && swipe->isOpen()) {
      anyOpen = true;
      swipe->slideBack(true);
    }
  }
  if (anyOpen) return;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return;
  const auto& row = dataSource_[static_cast<std::size_t>(indexPath.row)];
  if (const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row)) {
    chatWithConversation(*conversation);
    return;
  }
  openKind(dataSourceTypeWithDataSource(row));
}

void ChatListViewController::openKind(int kind) {
  const auto& hooks = messagingHooks();
  const char* event = nullptr;
  switch (kind) {
    case ZQVChatListModel::kActivity: event = "ANotice"; break;
    case ZQVChatListModel::kHomework: event = "HomeworkNotice"; break;
    case ZQVChatListModel::kClassNotice: event = "ClassNotice"; break;
    case ZQVChatListModel::kSystemNotice: event = "SNotice"; break;
    case ZQVChatListModel::kAllSchool: event = "ClassNotice"; break;
    default: break;
  }
  if (event && hooks.analyticsEvent) hooks.analyticsEvent(event);
  auto nav = parentNav();
  if (!nav || !hooks.listScreen) return;
  auto screen = hooks.listScreen(kind);
  if (!screen) return;
  if (auto base = std::dynamic_pointer_cast<BaseViewController>(screen)) base->setBackTitle(kBackTitle);
  nav->pushViewController(screen, true);
}

// --- Opening a chat ---

std::shared_ptr<ChatViewController> ChatListViewController::chatToGroupWithConversation(
    kits::ChatConversation& conversation) {
  const std::string& chatter = conversation.chatter();
  std::string title = chatter;
  if (auto group = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID(chatter)) title = group->groupName;
  auto latest = conversation.latestMessage();
  if (latest) {
    const auto& ext = latest->ext();
    auto it = ext.is_object() ? ext.find("classInfo") : ext.end();
    if (ext.is_object() && it != ext.end() && it->is_object() && !it->empty()) {
      const std::string classId = textValueOf(*it, "classId");
      if (ZQVObjectUtil::isValidString(classId)) {
        auto user = ZQVUserInformation::loginUser();
        const std::string fromName = ZQVUserInfoModel::getFromConversationNameWithBaseUser(user.get(), nullptr, classId);
        return ChatViewController::initWithChatter(chatter, title, fromName,
                                                   ChatViewController::groupChatExtWithClassID(classId));
      }
    }
  }
  return ChatViewController::initWithChatter(chatter, true, title);
}

std::shared_ptr<ChatViewController> ChatListViewController::chatToPersonWithConversation(
    kits::ChatConversation& conversation) {
  // The chat always opens on the kit's partner id; a peer's extension only names it.
  const std::string& chatter = conversation.chatter();
  auto latest = conversation.latestMessage();
  std::string name = chatter;
  std::string avatar = ChatListCell::kPlaceholderAvatar;
  std::string ownName;
  if (latest) {
    auto model = MessageModelManager::modelWithMessage(latest);
    if (model && !model->username.empty()) name = model->username;
    const auto& ext = latest->ext();
    const bool mine = model && model->isSender;
    if (ext.is_object() && !ext.empty()) {
      const char* nameKey = mine ? "toConversavtionName" : "fromConversavtionName";
      const char* avatarKey = mine ? "toAvatar" : "fromAvatar";
      const char* ownKey = mine ? "fromConversavtionName" : "toConversavtionName";
      if (hasKey(ext, nameKey)) name = textValueOf(ext, nameKey);
      if (hasKey(ext, avatarKey)) avatar = textValueOf(ext, avatarKey);
      if (hasKey(ext, ownKey)) ownName = textValueOf(ext, ownKey);
      auto it = ext.find("classInfo");
      if (it != ext.end() && it->is_object() && !it->empty()) {
        // The message's class context, whichever class it names.
        const std::string from = textValueOf(*it, mine ? "fromSubTitle" : "toSubTitle");
        const std::string to = textValueOf(*it, mine ? "toSubTitle" : "fromSubTitle");
        auto context = ChatViewController::classChatExtWithClassID(textValueOf(*it, "classId"),
                                                                   textValueOf(*it, "className"), from, to);
        return ChatViewController::initWithChatter(chatter, name, name, avatar, ownName, context);
      }
    }
  }
  return ChatViewController::initWithChatter(chatter, false, name, name, avatar);
}

void ChatListViewController::chatWithConversation(const std::shared_ptr<kits::ChatConversation>& conversation) {
  if (!conversation) return;
  auto chat = conversation->conversationType() == kits::ChatType::GroupChat
                  ? chatToGroupWithConversation(*conversation)
                  : chatToPersonWithConversation(*conversation);
  chat->setBackTitle(kBackTitle);
  conversation->markAllMessagesAsRead(true);
  auto nav = parentNav();
  if (!nav) return;
  nav->pushViewController(chat, true);
  chat->setStatusWithUIStatusBarStyleLightContent();
}

// --- Swipe ---

void ChatListViewController::swipeTableViewCellDidTapButton(ui::SwipeTableViewCell& cell, long tag) {
  cell.slideBack(true);
  auto table = tableview();
  if (!table) return;
  auto path = table->indexPathForCell(cell);
  if (!path) return;
  swipingCellActionForCell(path->row, tag);
}

void ChatListViewController::swipeTableViewCellWillBeginSliding(ui::SwipeTableViewCell& cell) {
  cell.slideBackAllOthers();
}

void ChatListViewController::swipingCellActionForCell(int row, long tag) {
  if (tag != kDeleteTag || row < 0 || row >= static_cast<int>(dataSource_.size())) return;
  const ChatListRow item = dataSource_[static_cast<std::size_t>(row)];
  const int kind = dataSourceTypeWithDataSource(item);
  auto removeRow = [&] {
    dataSource_.erase(dataSource_.begin() + row);
    if (auto table = tableview()) table->deleteRowsAtIndexPaths({ui::IndexPath{0, row}}, ui::TableViewRowAnimation::Fade);
  };
  switch (kind) {
    case 1: {
      auto conversation = std::get<std::shared_ptr<kits::ChatConversation>>(item);
      if (auto kit = kits::ChatClient::sharedInstance()) kit->removeConversationByChatter(conversation->chatter(), false, true);
      removeRow();
      break;
    }
    case ZQVChatListModel::kAddGroup:
      removeRow();
      ZQVUserDefaults::setAddGroupChatListHide(true);
      break;
    case ZQVChatListModel::kNewFriend:
      removeRow();
      ZQVUserDefaults::setAddFriendChatListHide(true);
      break;
    case ZQVChatListModel::kHomework:
      removeRow();
      ZQVUserDefaults::setHomeWorkChatListHide(true);
      ZQVOperationNotificatio::updateHomeWorkNotificationCount();
      break;
    case ZQVChatListModel::kClassNotice:
      removeRow();
      ZQVUserDefaults::setClassNotificationChatListHide(true);
      ZQVOperationNotificatio::updateClassNotificationCount();
      break;
    case ZQVChatListModel::kSystemNotice:
      removeRow();
      ZQVUserDefaults::setSysNotificationChatListHide(true);
      ZQVOperationNotificatio::updateSysNotificationCount();
      break;
    case ZQVChatListModel::kApplyClass:
      removeRow();
      ZQVUserDefaults::setAddClassNotificationChatListHide(true);
      ZQVOperationNotificatio::updateClassApplyNotificationCount();
      break;
    case ZQVChatListModel::kAllSchool:
      removeRow();
      ZQVUserDefaults::setAllSchoolNotificationChatListHide(true);
      ZQVOperationNotificatio::updateAllSchoolNotificationCount();
      break;
    default: break;
  }
  noContentViewShow();
  refreshDataSource();
}
