/*
 * Runs one chat: a list of time and message rows, the input bar, and the sending, playing, copying
 * and deleting of messages. Rows are made on a serial queue from stored messages or from a copy of
 * a live one, then placed in dataSource_ on the main loop, where later kit events replace them by
 * message id. What ChatSendHelper returns for a send becomes a row at once. An initWithChatter has
 * to come before the view loads, as it picks the kit and conversation the rest works with.
 * Recordings and film exports belong to the screen until sent or dropped.
 */
#include "messaging/ChatViewController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <utility>

#include "accounts/AccountsHooks.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/ValueText.h"
#include "foundation/ZQVCameraUtil.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "groups/screens/ZQVSimpleUserInfoDB.h"
#include "kits/ChatClient.h"
#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "kits/ImagePicker.h"
#include "kits/KitIds.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "media/VideoExportSession.h"
#include "messaging/ChatSendHelper.h"
#include "messaging/IMAudioUtils.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/IMChatViewCell.h"
#include "messaging/IMMessageTextView.h"
#include "messaging/LocationViewController.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessageReadManager.h"
#include "messaging/MessageTimes.h"
#include "messaging/MessagingHooks.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/UrlScheme.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Sandbox.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/MoviePlayerViewController.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/TableViewCell.h"

namespace chat_view_controller_detail {

// The menu items are built with these names, and canPerformMenuAction and performMenuAction
// compare against them, so an action has to be changed in all three places.
constexpr const char* kCopyAction = "copyMenuAction:";
constexpr const char* kDeleteAction = "deleteMenuAction:";

// Used for the class dictionaries, where an invalid text becomes an empty one instead of leaving
// its key out.
std::string validOrEmpty(const std::string& text) { return ZQVObjectUtil::isValidString(text) ? text : std::string(); }

// Empty when nobody is signed in.
std::string signedInUserId() {
  auto user = ZQVUserInformation::loginUser();
  return user ? str(user->userId) : std::string();
}

// Whether the user signed in on `kit` (the screen's own kit) sent the message.
bool sentByMe(const kits::ChatMessage& message, const std::shared_ptr<kits::ChatClient>& kit) {
  // An outgoing mark settles it. Otherwise the sender is compared with the name logged in on the
  // kit; an empty login name is ruled out first, or it would match a message without a sender.
  if (message.isOutgoing) return true;
  const auto info = kit ? kit->loginInfo() : std::nullopt;
  return info && !info->username.empty() && message.from == info->username;
}

// The kit changes the messages it hands out (delivery, fetched attachments) on the main loop, and
// the app reads them there. Rows are built on the message queue from a copy taken on the main loop;
// the models made of it hold the kit's message again once they are back on the main loop.
std::shared_ptr<kits::ChatMessage> copyForQueue(const kits::ChatMessage& message) {
  return std::make_shared<kits::ChatMessage>(message);
}

void takeBack(MessageModel& model, const std::shared_ptr<kits::ChatMessage>& copy,
              const std::shared_ptr<kits::ChatMessage>& message) {
  // Swaps the message back only while the model still holds this very copy; a model that has been
  // given another message is left alone.
  if (model.message != copy) return;
  // A voice's first "not played" mark was written on the copy (and in the store).
  if (message->ext().empty() && !copy->ext().empty()) message->setExt(copy->ext());
  model.message = message;
}

// Deletes the file `recorder` records once the recorder has let it go: a recording the chat
// recorded and does not send (too short, not converted, dropped) leaves nothing in the chat's
// recording folder. The recorder itself keeps what it recorded.
void deleteRecordingOf(const std::shared_ptr<media::AudioRecorder>& recorder) {
  if (!recorder) return;
  if (IMAudioRecorderUtil::recorder() != recorder) {
    // It is no longer the recorder in use, so the file can go at once instead of waiting for the
    // end of the recording.
    recorder->deleteRecording();
    return;
  }
  // Still the chat's recorder (a recording too short ends a moment after the key is let go).
  recorder->onFinish = [](media::AudioRecorder& ended, bool) { ended.deleteRecording(); };
}

// The result points into the message's own extension: use it while the message lives and its
// extension is unchanged. An empty "classInfo" object is still returned, so a caller that needs
// content has to test for it, as clickChatHeadImage does.
const sys::Json* classInfoOf(const kits::ChatMessage& message) {
  const auto& ext = message.ext();
  if (!ext.is_object()) return nullptr;
  auto it = ext.find("classInfo");
  if (it == ext.end() || !it->is_object()) return nullptr;
  return &*it;
}

}  // namespace chat_view_controller_detail

using namespace chat_view_controller_detail;

// One chosen film on its way from the picker to the chat. The screen's list holds these in the
// order chosen, and the session's callback holds its own as well, so a film taken off the list can
// still clean up when its answer comes.
struct ChatViewController::VideoExport {
  std::shared_ptr<media::VideoExportSession> session;
  // The file the session writes. It is removed when the film is dropped, or once the kit holds a
  // copy of its own.
  std::filesystem::path output;
  // The parent who chose the film.
  std::string userId;
  // Empty while the export runs. videoExportAnswered takes this as the sign that a film at the
  // front has to be waited for.
  std::optional<media::VideoExportResult> result;
};

// --- Making the screen ---

ChatViewController::ChatViewController() = default;

// Takes the screen out of everything that could still call it: table, input bar, audio device,
// notifications, delayed calls and kit. The delayed calls in this class are posted with the screen
// as target, which is what lets cancelTarget find them.
ChatViewController::~ChatViewController() {
  if (auto table = tableview()) {
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }
  if (chatToolBar_) chatToolBar_->setDelegate(nullptr);
  auto device = IMCDDeviceManager::sharedInstance();
  device->stopPlaying();
  device->setDelegate(nullptr);
  sys::NotificationCenter::defaultCenter().removeObserver(this);
  sys::MainLoop::shared().cancelTarget(this);
  if (auto kit = kit_) kit->removeDelegate(this);
  // The sessions may answer after the screen is gone. Their callbacks then find the weak pointer
  // empty and delete the output themselves.
  for (const auto& film : videoExports_) film->session->cancelExport();
  dropRecordedVoice();
}

// The object is owned by a shared_ptr before setSelfPropertyInfoWithChatter runs, because that
// step takes weak and shared pointers to it. Doing the same work in the constructor would be too
// early.
std::shared_ptr<ChatViewController> ChatViewController::initWithChatter(const std::string& chatter, bool isGroup,
                                                                         const std::string& chatTitle) {
  auto screen = std::make_shared<ChatViewController>();
  screen->setSelfPropertyInfoWithChatter(chatter, isGroup, chatTitle);
  return screen;
}

std::shared_ptr<ChatViewController> ChatViewController::initWithChatter(const std::string& chatter, bool isGroup,
                                                                         const std::string& chatTitle,
                                                                         const std::string& otherPersonName,
                                                                         const std::string& otherAvatar) {
  auto screen = initWithChatter(chatter, isGroup, chatTitle);
  // Name and picture of the other side are put into the extension of each message sent from here.
  screen->otherPersonName_ = otherPersonName;
  screen->otherAvatar_ = otherAvatar;
  return screen;
}

std::shared_ptr<ChatViewController> ChatViewController::initWithChatter(const std::string& chatter,
                                                                         const std::string& chatTitle,
                                                                         const std::string& otherPersonName,
                                                                         const std::string& otherAvatar,
                                                                         const std::string& fromName,
                                                                         const sys::Json& classChatExtdic) {
  // The class chat with one person: `false` fixes it as one-to-one. The shorter overload with a
  // class dictionary is the group chat, so the number of arguments decides which kind opens.
  auto screen = initWithChatter(chatter, false, chatTitle, otherPersonName, otherAvatar);
  screen->fromName_ = fromName;
  // classChatExtdic_ stays null unless the dictionary has content. viewWillAppear relies on that:
  // it reads the subtitle as soon as the pointer is set.
  if (classChatExtdic.is_object() && !classChatExtdic.empty())
    screen->classChatExtdic_ = std::make_shared<sys::Json>(classChatExtdic);
  return screen;
}

std::shared_ptr<ChatViewController> ChatViewController::initWithChatter(const std::string& chatter,
                                                                         const std::string& chatTitle,
                                                                         const std::string& fromName,
                                                                         const sys::Json& classChatExtdic) {
  // `true` makes this the group variant; the other side's name and picture keep their defaults.
  auto screen = initWithChatter(chatter, true, chatTitle);
  screen->fromName_ = fromName;
  if (classChatExtdic.is_object() && !classChatExtdic.empty())
    screen->classChatExtdic_ = std::make_shared<sys::Json>(classChatExtdic);
  return screen;
}

void ChatViewController::setSelfPropertyInfoWithChatter(const std::string& chatter, bool isGroup,
                                                        const std::string& chatTitle) {
  isPlayingAudio_ = false;
  chatter_ = chatter;
  isChatGroup_ = isGroup;
  chatTitle_ = chatTitle;
  // Only a group has a stored group record; for a person `chatter` is a user id and zqvGroup_
  // stays empty.
  if (isGroup) zqvGroup_ = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID(chatter);
  // The screen stays with the kit it was opened on, for its whole life.
  kit_ = kits::ChatClient::sharedInstance();
  // Without a kit there is no conversation either. Loading, marking as read and receiving all test
  // for that, so the screen still opens, just without messages.
  if (auto kit = kit_)
    conversation_ = kit->conversationForChatter(chatter, isGroup ? kits::ChatType::GroupChat : kits::ChatType::Chat);
  auto& center = sys::NotificationCenter::defaultCenter();
  // Removing first keeps a single registration if the setup runs again. The observer holds the
  // screen weakly, so the registration does not keep a closed chat alive.
  center.removeObserver(this, "loginStateChange");
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  center.addObserver(self<ChatViewController>(), "loginStateChange", [weak](const sys::Notification& note) {
    if (auto me = weak.lock()) me->retryNotification(note);
  });
}

sys::Json ChatViewController::classChatExtWithClassID(const std::string& classId, const std::string& className,
                                                      const std::string& fromSubTitle, const std::string& toSubTitle) {
  // The result has all four keys whatever is passed in, with empty text for invalid values.
  return sys::Json{{"classId", validOrEmpty(classId)},
                   {"className", validOrEmpty(className)},
                   {"fromSubTitle", validOrEmpty(fromSubTitle)},
                   {"toSubTitle", validOrEmpty(toSubTitle)}};
}

sys::Json ChatViewController::groupChatExtWithClassID(const std::string& classId, const std::string& toSubTitle) {
  auto info = ZQVUserInfoModel::classInfoWithClassID(classId);
  // With an unknown class the other side's subtitle is the one thing kept; class and own subtitle
  // go out empty.
  if (!info) return classChatExtWithClassID("", "", "", toSubTitle);
  return classChatExtWithClassID(info->classId, info->className,
                                 ZQVUserInfoModel::getFromSubTitleWithCurrentClassInfoModel(*info), toSubTitle);
}

sys::Json ChatViewController::groupChatExtWithClassID(const std::string& classId) {
  return groupChatExtWithClassID(classId, "");
}

// --- Screen ---

void ChatViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  auto me = self<ChatViewController>();
  std::weak_ptr<ChatViewController> weak = me;

  IMCDDeviceManager::sharedInstance()->setDelegate(me);
  if (auto kit = kit_) {
    // Removing first keeps the screen from being registered twice, which would bring each kit
    // event, and so each new row, double.
    kit->removeDelegate(this);
    kit->addDelegate(me);
  }

  auto& center = sys::NotificationCenter::defaultCenter();
  center.addObserver(me, "RemoveAllMessages", [weak](const sys::Notification& note) {
    auto self = weak.lock();
    if (!self) return;
    // The group and class screens pass the group's messaging id as {"groupId"}.
    self->removeAllMessages(textValueOf(note.userInfo(), "groupId"));
  });
  center.addObserver(me, "ExitGroup", [weak](const sys::Notification&) {
    if (auto self = weak.lock()) self->exitGroup();
  });
  center.addObserver(me, "applicationDidEnterBackground", [weak](const sys::Notification&) {
    if (auto self = weak.lock()) self->applicationDidEnterBackground();
  });
  center.addObserver(me, ui::MenuController::DidHideMenuNotification, [weak](const sys::Notification&) {
    if (auto self = weak.lock()) self->menuDidHide();
  });
  observesBackground_ = true;

  // Serial, so rows are made in the order asked for, and chatTagDate_, which decides on time rows,
  // is touched by one task at a time. It has to exist before loadMoreMessages below, which does
  // nothing without a queue.
  messageQueue_ = sys::DispatchQueue::serial("chat.messageQueue");
  setNavBarWithTitle(chatTitle_);
  createTableView();
  // Set up after the table, so that the bar lies above the list.
  setupToolBar();

  tapToHide_ = std::make_shared<ui::TapGestureRecognizer>();
  tapToHide_->addTarget(me, &ChatViewController::keyBoardHidden);
  // The tap puts the keyboard away and still reaches what lies under the finger; otherwise bubbles
  // and links would lose their taps.
  tapToHide_->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tapToHide_);

  loadMoreMessages();

  // The cover lies over the input bar until a "loginStateChange" with status "1" takes it off.
  if (!kit_ || !kit_->isLoggedIn() || !kit_->loginInfo()) addRetryView();
}

void ChatViewController::createTableView() {
  tableviewShow();
  auto table = tableview();
  // The list fills the view above the input bar and follows the view's height.
  const auto bounds = view()->bounds();
  // A view 600 points high with a bar of 50 gives a list of 550. From then on
  // didChangeFrameToHeight sets the height as the bar grows and shrinks.
  table->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height() - IMMessageToolBar::defaultHeight()));
  table->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundColor(ui::Color::clear());
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->setMinimumPressDuration(0.5);
  press->addTarget(self<ChatViewController>(), &ChatViewController::handleLongPress);
  // Kept as a member so the recognizer can be reached after this method ends.
  longPress_ = press;
  table->addGestureRecognizer(press);
}

void ChatViewController::setupToolBar() {
  const double barHeight = IMMessageToolBar::defaultHeight();
  const auto bounds = view()->bounds();
  chatToolBar_ = IMMessageToolBar::create(ui::Rect(0, bounds.height() - barHeight, bounds.width(), barHeight));
  // The flexible top margin keeps the bar at the lower edge when the view changes its height.
  chatToolBar_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleWidth);
  chatToolBar_->setDelegate(self<ChatViewController>());
  // The last argument tells the panel which chat it serves: 1 for a group, 0 for one person.
  moreView_ = IMChatBarMoreView::create(ui::Rect(0, 46, chatToolBar_->frame().width(), 80), isChatGroup_ ? 1 : 0);
  moreView_->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  moreView_->setDelegate(self<ChatViewController>());
  chatToolBar_->setMoreView(moreView_);
  view()->addSubview(chatToolBar_);
}

void ChatViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  // The subtitle starts from the class context the screen was opened with. The newest one-to-one
  // message below overrides it when it carries class data, as that may be of a later date.
  if (classChatExtdic_) chatSubTitle_ = textValueOf(*classChatExtdic_, "toSubTitle");
  if (conversation_) {
    if (auto latest = conversation_->latestMessage(); latest && latest->messageType == kits::ChatType::Chat) {
      if (const sys::Json* info = classInfoOf(*latest)) {
        // The subtitle names the other side. In a message sent by me that is its "toSubTitle", in
        // a received one its "fromSubTitle".
        chatSubTitle_ = sentByMe(*latest, kit_) ? textValueOf(*info, "toSubTitle") : textValueOf(*info, "fromSubTitle");
      }
    }
  }
  if (const auto& login = accountsHooks().imKitLogin) login();
  setStatusWithUIStatusBarStyleLightContent();
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
  // Set before the reload further down: a cell acknowledges its message as read only while this
  // flag is true.
  isThisPage_ = true;
  setNavBarBackItem();

  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  if (isChatGroup_) {
    // Read again each time the screen appears, so a group renamed on a screen above shows its new
    // name on return.
    zqvGroup_ = ZQVChatGroupListDB::loadGroupWithIMGroupID(chatter_);
    // A group no longer stored keeps the title the screen was opened with.
    if (zqvGroup_) chatTitle_ = zqvGroup_->groupName;
    setNavBarRightItemWithImg(ui::Image::named("chatView_group.png"), [weak] {
      if (auto me = weak.lock()) me->showRoomContactWithGroup();
    });
  } else {
    // The button closures hold the screen weakly: the screen owns the bar item, and a strong
    // pointer would keep both alive.
    setNavBarRightItemWithImg(ui::Image::named("chatView_person.png"), [weak] {
      if (auto me = weak.lock()) me->showRoomContactWithPerson();
    });
  }
  setNavBarWithTitle(chatTitle_, chatSubTitle_);
  keyBoardHidden();
  if (chatToolBar_ && chatToolBar_->inputTextView()) chatToolBar_->inputTextView()->resignFirstResponder();
  if (auto table = tableview()) table->reloadData();
  markAllMessagesAsRead();
}

void ChatViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  // Going back leaves the chat from the moment it starts: what is still being exported goes nowhere.
  auto nav = navigationController();
  // A screen that was popped is no longer in the navigation stack, while one merely covered by
  // another still is. Covered, a chat goes on exporting its film; popped, or without a navigation
  // controller, it counts as left.
  const bool leaving = !nav || std::find(nav->viewControllers().begin(), nav->viewControllers().end(),
                                         self<ChatViewController>()) == nav->viewControllers().end();
  if (leaving) {
    cancelVideoExports();
    dropRecordedVoice();
  }
  // From here on, cells made while the chat is out of sight send no read receipts.
  isThisPage_ = false;
  markAllMessagesAsRead();
  stopAudioPlaying();
  IMCDDeviceManager::sharedInstance()->disableProximitySensor();
  if (observesBackground_) {
    sys::NotificationCenter::defaultCenter().removeObserver(this, "applicationDidEnterBackground");
    observesBackground_ = false;
  }
}

void ChatViewController::leftBackNavBar() {
  // A conversation without a single message is removed on the way back, so just opening a chat
  // leaves no empty entry behind.
  if (conversation_ && !conversation_->latestMessage()) {
    if (auto kit = kit_) kit->removeConversationByChatter(chatter_, true, true);
  }
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// --- Table ---

int ChatViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

ui::TableViewCellPtr ChatViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  // The table may ask with an index from before a change of rows; the range check answers it
  // without touching the vector.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return nullptr;
  const Row& row = dataSource_[static_cast<std::size_t>(indexPath.row)];
  if (const auto* time = std::get_if<std::string>(&row)) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kTimeCellIdentifier);
    if (!cell) cell = std::make_shared<IMChatTimeCell>(ui::TableViewCellStyle::Default, kTimeCellIdentifier);
    cell->textLabel()->setText(*time);
    return cell;
  }
  const auto& model = std::get<std::shared_ptr<MessageModel>>(row);
  // The identifier depends on the model, so a recycled cell fits the kind of message it is given
  // next. Time rows use an identifier of their own.
  const std::string identifier = IMChatViewBaseCell::cellIdentifierForMessageModel(*model);
  auto cell = std::dynamic_pointer_cast<IMChatViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = IMChatViewCell::create(model, identifier);
  cell->setMessageModel(model);
  // Showing a cell is what acknowledges messages of type 1. The method itself filters out other
  // types, own messages and those already acknowledged, so repeated calls while scrolling do no
  // harm.
  sendHasReadResponseWithMessage(*model);
  return cell;
}

std::optional<double> ChatViewController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  // Has to follow the same split as the cell method: a fixed height for a time row, the cell
  // class's measure for a message. A row out of range takes no space.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return 0.0;
  const Row& row = dataSource_[static_cast<std::size_t>(indexPath.row)];
  if (std::holds_alternative<std::string>(row)) return kTimeRowHeight;
  return IMChatViewCell::tableViewHeightForRowAtIndexPath(tableView, indexPath,
                                                          *std::get<std::shared_ptr<MessageModel>>(row));
}

void ChatViewController::scrollViewDidScrollSubView(ui::ScrollView& scrollView) {
  // The list moved on its own (a message came, a page loaded above): the menu follows its message.
  if (menuHeld_ && menuStandsOverList()) pointMenuAtHeldMessage();
  const auto offset = scrollView.contentOffset();
  // Reaching the exact top asks for older messages. An empty list rests there too, which is why it
  // is left out.
  if (offset.x == 0 && offset.y == 0 && !dataSource_.empty()) refreshLoad();
}

void ChatViewController::refreshLoad() {
  loadMoreMessages();
  setAllLoad(true);
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  // The screen is passed as target as well as held weakly: the destructor cancels the call through
  // the target.
  sys::MainLoop::shared().postDelayed(
      0.2,
      [weak] {
        if (auto me = weak.lock()) me->testFinishedLoadData();
      },
      this);
}

// --- Loading and rows ---

void ChatViewController::loadMoreMessages() {
  // Reads the newest messages again, those shown plus one page, and replaces the whole row list.
  // With 40 messages shown it asks for 40 + kPageSize; if 40 or fewer come back there is nothing
  // older and the list stays untouched.
  if (!conversation_ || !messageQueue_) return;
  // Pages are counted in messages: counting the time rows too would stop paging early when most
  // messages have a time row of their own, leaving the oldest out of reach.
  const std::size_t shownRows = dataSource_.size();
  // Counted here, on the main loop, and handed to the queue as numbers, because dataSource_
  // changes on the main loop and must not be read from the queue.
  const auto shownMessages = static_cast<std::size_t>(std::count_if(dataSource_.begin(), dataSource_.end(), [](const Row& row) {
    return std::holds_alternative<std::shared_ptr<MessageModel>>(row);
  }));
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  auto conversation = conversation_;
  messageQueue_->async([weak, conversation, shownRows, shownMessages] {
    auto me = weak.lock();
    if (!me) return;
    auto latest = conversation->latestMessage();
    // One millisecond past the newest message, so that message falls before the limit and is part
    // of the page. An empty conversation uses the present time instead.
    const std::int64_t before =
        latest ? latest->timestamp + 1
               : static_cast<std::int64_t>(timeIntervalSince1970InMilliSecond(sys::MainLoop::shared().now())) + 1;
    auto messages = conversation->loadNumbersOfMessages(static_cast<int>(shownMessages) + kPageSize, before);
    if (messages.size() <= shownMessages) return;
    auto rows = me->sortChatSource(messages);
    // The finished rows travel to the main loop by move, and the screen is looked up again there,
    // since it may have closed while the store was read.
    sys::MainLoop::shared().post([weak, rows = std::move(rows), shownRows]() mutable {
      auto me = weak.lock();
      if (!me) return;
      // The row that was at the top stays there.
      const int keep = static_cast<int>(rows.size()) - static_cast<int>(shownRows) - 1;
      // At the first load shownRows is 0, so 33 rows give keep = 32, the last row, and the chat
      // opens at its newest message. When 12 rows grow to 33, keep is 33 - 12 - 1 = 20, the last
      // of the added rows, and the reader stays near the earlier place.
      me->dataSource_ = std::move(rows);
      auto table = me->tableview();
      if (!table) return;
      table->reloadData();
      if (keep >= 0 && keep < static_cast<int>(me->dataSource_.size()))
        table->scrollToRowAtIndexPath(ui::IndexPath{0, keep}, ui::TableViewScrollPosition::Top, false);
      // Never past the end: a short chat rests at its top.
      const double most = std::max(0.0, table->contentSize().height - table->frame().height());
      if (table->contentOffset().y > most) table->setContentOffset(ui::Point{0, most}, false);
    });
  });
}

std::vector<ChatViewController::Row> ChatViewController::sortChatSource(
    const std::vector<std::shared_ptr<kits::ChatMessage>>& messages) {
  std::vector<Row> rows;
  // Room for one time row to every four messages; more rows than that just make the vector grow.
  rows.reserve(messages.size() + messages.size() / 4 + 1);
  for (const auto& message : messages) {
    // The messages have to come in the order they are shown, because each call compares with the
    // time row left by the calls before it.
    auto more = addChatToMessage(message);
    std::move(more.begin(), more.end(), std::back_inserter(rows));
  }
  return rows;
}

std::vector<ChatViewController::Row> ChatViewController::addChatToMessage(
    const std::shared_ptr<kits::ChatMessage>& message) {
  std::vector<Row> rows;
  // A null message gives no rows, which lets the senders pass on whatever they got back.
  if (!message) return rows;
  const double date = dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(message->timestamp));
  // Measured from the last time row, not from the last message. With an interval of 60 seconds and
  // a time row at 0, a message at 40 gets none, and one at 80 gets one although it came just 40
  // seconds after its neighbour. The absolute difference covers older pages, where time jumps
  // back.
  if (std::fabs(date - chatTagDate_) > kTimeRowInterval) {
    rows.emplace_back(formattedTime(date));
    chatTagDate_ = date;
  }
  // A message the model manager cannot turn into a model adds no message row, so the result holds
  // zero to two rows.
  if (auto model = MessageModelManager::modelWithMessage(message, kit_)) rows.emplace_back(std::move(model));
  return rows;
}

// Appends one sent or received message. It goes through the same serial queue as page loading, so
// a page asked for earlier is in place first, and the check by id on the main loop then sees
// whether that page already brought the message.
void ChatViewController::addChatDataToMessage(const std::shared_ptr<kits::ChatMessage>& message) {
  if (!message || !messageQueue_) return;
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  auto copy = copyForQueue(*message);
  messageQueue_->async([weak, message, copy] {
    auto me = weak.lock();
    if (!me) return;
    auto rows = me->addChatToMessage(copy);
    sys::MainLoop::shared().post([weak, message, copy, rows = std::move(rows)]() mutable {
      auto me = weak.lock();
      // A page read from the store meanwhile may hold it already.
      if (!me || rows.empty() || (!message->messageId.empty() && me->rowOfMessageId(message->messageId))) return;
      // Before the rows become visible, their models are given the kit's own message back, so
      // later changes of its state reach them.
      for (auto& row : rows) {
        if (auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row); model && *model) takeBack(**model, copy, message);
      }
      auto table = me->tableview();
      // Taken before the rows are appended: with 12 rows in the list, two new ones get the indexes
      // 12 and 13.
      const int first = static_cast<int>(me->dataSource_.size());
      std::vector<ui::IndexPath> paths;
      for (std::size_t i = 0; i < rows.size(); ++i) paths.push_back({0, first + static_cast<int>(i)});
      // The data has to hold the new rows before the table is told of them, since it asks for the
      // row count again during the update.
      std::move(rows.begin(), rows.end(), std::back_inserter(me->dataSource_));
      if (!table) return;
      // How far the reader was from the end before the new rows: our text rows are taller than
      // the 80 points, so measuring after the insertion would never follow a received message.
      const double below = table->contentSize().height - (table->contentOffset().y + me->listHeightAtRest());
      // `below` is fixed at this point. A content 1000 high, scrolled to 450 in a list of 500,
      // leaves 1000 - 950 = 50 points under the reader.
      table->beginUpdates();
      table->insertRowsAtIndexPaths(paths, ui::TableViewRowAnimation::None);
      table->endUpdates();
      // The list follows a new message when the reader was near the end, and follows one's own
      // message from anywhere. Someone reading further up is not pulled away by an incoming
      // message.
      if (below < kFollowBottomDistance || sentByMe(*message, me->kit_)) {
        const int last = paths.back().row;
        sys::MainLoop::shared().postDelayed(
            0.1,
            [weak, last] {
              if (auto me = weak.lock()) me->refreshTableViewWithIndexPath(last);
            },
            me.get());
      }
    });
  });
}

void ChatViewController::refreshTableViewWithIndexPath(int row) {
  auto table = tableview();
  // The call comes delayed, and rows may have been deleted since it was posted, so the index is
  // checked anew.
  if (!table || row < 0 || row >= static_cast<int>(dataSource_.size())) return;
  // A finger on the list holds it where it is, what lies under it too: the turn waits for the lift
  // (the rows only grow meanwhile, so the last turn asked for is the newest row's).
  if (listHeldByFinger()) {
    // The same request is made again once the finger is off, with all checks repeated at that
    // time.
    std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
    turnListOnceFree([weak, row] {
      if (auto me = weak.lock()) me->refreshTableViewWithIndexPath(row);
    });
    return;
  }
  // While the list follows the input bar its height is on the way: the row goes to the bottom of
  // the height the list comes to rest at, or the list would stop short of it or hide it.
  const double height = listHeightAtRest();
  // Example without insets: row bottom and content at 1000, list height 500, so y = 500 and the
  // row ends at the lower edge. With a content of 300, `highest` is max(0, -200) = 0 and the clamp
  // keeps the short chat at its top.
  const ui::Rect rect = table->rectForRowAtIndexPath(ui::IndexPath{0, row});
  const auto& inset = table->contentInset();
  const double lowest = -inset.top;
  const double highest = std::max(lowest, table->contentSize().height + inset.bottom - height);
  const double y = std::clamp(rect.maxY() - height + inset.bottom, lowest, highest);
  table->setContentOffset(ui::Point{table->contentOffset().x, y}, true);
}

void ChatViewController::reloadTableViewDataWithMessage(const std::shared_ptr<kits::ChatMessage>& message) {
  if (!message || !conversation_ || !messageQueue_) return;
  // Compares the conversation, not the sender, so it fits both messages sent from here and those
  // received. The kit reports on all its conversations, and the others stop here.
  if (message->conversationChatter != conversation_->chatter()) return;
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  auto copy = copyForQueue(*message);
  messageQueue_->async([weak, message, copy, kit = kit_] {
    // The model is made anew from the copy instead of being patched, so its row shows the
    // message's state as it was when this was asked for.
    auto model = MessageModelManager::modelWithMessage(copy, kit);
    if (!model) return;
    sys::MainLoop::shared().post([weak, message, copy, model] {
      auto me = weak.lock();
      if (!me) return;
      // The row is sought on the main loop, where the rows change.
      auto row = me->rowOfMessageId(message->messageId);
      // The message may have been deleted while the model was made; then there is no row to
      // replace, and none is added.
      if (!row) return;
      takeBack(*model, copy, message);
      me->dataSource_[static_cast<std::size_t>(*row)] = model;
      if (auto table = me->tableview()) {
        table->beginUpdates();
        table->reloadRowsAtIndexPaths({ui::IndexPath{0, *row}}, ui::TableViewRowAnimation::None);
        table->endUpdates();
      }
    });
  });
}

// Rows move when older pages load or messages are deleted, so the class remembers ids and asks
// here for the present row. Time rows are skipped, which means a returned row holds a model and
// can be read with std::get directly.
std::optional<int> ChatViewController::rowOfMessageId(const std::string& messageId) const {
  for (std::size_t i = 0; i < dataSource_.size(); ++i) {
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[i]);
    if (model && *model && (*model)->messageId() == messageId) return static_cast<int>(i);
  }
  return std::nullopt;
}

// --- Read state ---

void ChatViewController::markAllMessagesAsRead() {
  // The flag is handed to the conversation as it is; without a conversation there is nothing to
  // mark.
  if (conversation_) conversation_->markAllMessagesAsRead(true);
}

void ChatViewController::sendHasReadResponseWithMessage(const MessageModel& model) {
  // Only type 1 counts as read by being shown, and only while the chat is on the screen. Types 2
  // and 5 wait for sendHasReadResponseWithOtherMessage, which is called when their content is
  // opened or played.
  if (model.type != 1 || !model.message || !isThisPage_) return;
  // Cells are made again and again while scrolling; the acknowledged mark keeps a second receipt
  // from going out.
  if (sentByMe(*model.message, kit_) || model.message->isReadAcked) return;
  if (auto kit = kit_) kit->sendReadAckForMessage(model.message);
}

void ChatViewController::sendHasReadResponseWithOtherMessage(const MessageModel& model) {
  // The counterpart for content the reader has to tap. Its callers send the receipt after playing
  // or showing has been set up, not on the tap alone.
  if ((model.type != 2 && model.type != 5) || !model.message) return;
  if (sentByMe(*model.message, kit_) || model.message->isReadAcked) return;
  if (auto kit = kit_) kit->sendReadAckForMessage(model.message);
}

// --- Navigation bar ---

void ChatViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
  // Takes null as nothing to open, so callers can hand over the result of a hook without testing
  // it.
  if (!screen) return;
  if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void ChatViewController::showRoomContactWithGroup() {
  keyBoardHidden();
  const auto& hooks = messagingHooks();
  std::shared_ptr<ui::ViewController> screen;
  // Group type "1" opens the class page by its class id. Any other group, or one without a stored
  // record, opens the group page by the messaging id.
  if (zqvGroup_ && zqvGroup_->groupType == "1") {
    if (hooks.classDetails) screen = hooks.classDetails(zqvGroup_->classId);
  } else {
    if (hooks.analyticsEvent) hooks.analyticsEvent("GroupInformation");
    if (hooks.groupDetails) screen = hooks.groupDetails(chatter_);
  }
  // Only screens built on the app's base class know a back title; others are pushed without one.
  if (auto base = std::dynamic_pointer_cast<BaseViewController>(screen)) base->setBackTitle(navTitle());
  pushScreen(screen);
}

void ChatViewController::showRoomContactWithPerson() {
  keyBoardHidden();
  const auto& hooks = messagingHooks();
  if (!hooks.personCard) return;
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  // The closure is how the person's page reaches back to clear this chat's messages. It does
  // nothing once the chat is closed.
  pushScreen(hooks.personCard(chatter_, chatTitle_, chatSubTitle_, otherAvatar_, [weak] {
    if (auto me = weak.lock()) me->clearMsgAction();
  }));
}

// --- Connection cover ---

void ChatViewController::addRetryView() {
  // Status messages can repeat, and each would add another half-transparent layer. Removing the
  // old cover first keeps it to one.
  removeRetryView();
  if (!chatToolBar_) return;
  retryView_ = std::make_shared<ui::View>(chatToolBar_->bounds());
  retryView_->setBackgroundColor(ui::Color::white(1, 0.7));
  // The cover takes the touches, so the input bar beneath cannot be used, while the message list
  // stays free to scroll.
  retryView_->setUserInteractionEnabled(true);
  chatToolBar_->addSubview(retryView_);
}

void ChatViewController::removeRetryView() {
  if (retryView_) retryView_->removeFromSuperview();
  retryView_.reset();
}

void ChatViewController::retryAction() {
  showHint("正在连接聊天服务器...");
  // Only asks for a login. Whether the cover comes off is decided by retryNotification when the
  // state changes.
  if (const auto& login = accountsHooks().imKitLogin) login();
}

void ChatViewController::recordingInterrupted() {
  // The press on the bar is ended first, then the recording behind it, so the bar does not go on
  // showing a recording that has stopped.
  if (chatToolBar_) chatToolBar_->cancelTouchRecord();
  cancelRecording();
  markAllMessagesAsRead();
  stopAudioPlaying();
}

void ChatViewController::cancelRecording() {
  // The recorder leaves a cancelled recording's file where it was; nothing here will send it.
  auto recorder = IMAudioRecorderUtil::recorder();
  // The recorder was fetched above, before this call, because after the cancel it may no longer be
  // the current one and its file could not be found.
  IMCDDeviceManager::sharedInstance()->cancelCurrentRecording();
  if (recorder) recorder->deleteRecording();
  // The exchange empties the member before the cleanup, so the same recording is not deleted a
  // second time by a later call.
  deleteRecordingOf(std::exchange(voiceRecorder_, nullptr));
}

// For leaving the chat. The running recording is cancelled only if this chat started it; one begun
// elsewhere goes on.
void ChatViewController::dropRecordedVoice() {
  if (voiceRecorder_ && IMAudioRecorderUtil::recorder() == voiceRecorder_)
    IMCDDeviceManager::sharedInstance()->cancelCurrentRecording();
  deleteRecordingOf(std::exchange(voiceRecorder_, nullptr));
  // A voice still waiting for the microphone answer will not be sent any more, so its file is
  // removed and the answer, when it comes, finds nothing held.
  if (auto held = std::exchange(heldVoice_, std::nullopt)) {
    std::error_code ignored;
    std::filesystem::remove(held->path, ignored);
  }
}

void ChatViewController::retryNotification(const sys::Notification& notification) {
  const auto& info = notification.userInfo();
  if (!info.is_object()) return;
  auto it = info.find("status");
  // A status that is missing or no text is ignored, and so is any value not listed below; the
  // cover then stays as it is.
  if (it == info.end() || !it->is_string()) return;
  const std::string status = it->get<std::string>();
  if (status == "2" || status == "3" || status == "4" || status == "5") {
    addRetryView();
  } else if (status == "1") {
    removeRetryView();
  }
}

// --- Kit events ---

void ChatViewController::didReceiveMessage(const kits::ChatMessagePtr& message) {
  if (!message || !conversation_) return;
  const std::string& chatter = conversation_->chatter();
  // An empty chatter is excluded, or it would match a message without a sender. In a group, `from`
  // is compared with the group's messaging id; the member who wrote is found in groupSenderName.
  if (!chatter.empty() && chatter == message->from) addChatDataToMessage(message);
}

// What a login catches up on comes as offline messages; a chat opened before it shows them too.
void ChatViewController::didReceiveOfflineMessages(const std::vector<kits::ChatMessagePtr>& messages) {
  // Messages the page from the store already shows are skipped, since the same ones can arrive
  // again as offline messages.
  for (const auto& message : messages)
    if (message && !rowOfMessageId(message->messageId)) didReceiveMessage(message);
}

void ChatViewController::didSendMessage(const kits::ChatMessagePtr& message, const std::optional<sys::Error>&) {
  // Success and failure are treated alike: the row is made again from the message, which carries
  // the outcome in its state.
  reloadTableViewDataWithMessage(message);
}

void ChatViewController::didMessageAttachmentsStatusChanged(const kits::ChatMessagePtr& message,
                                                            const std::optional<sys::Error>& error) {
  if (error || !message || message->messageBodies.empty()) return;
  const auto& body = message->messageBodies.front();
  // Only the first body is looked at, as the app's messages hold one. A fetch still running or
  // failed changes nothing in the row; once the file has arrived the row is made again to show it.
  const bool thumbnailReady = (body.type == kits::BodyType::Image || body.type == kits::BodyType::Video) &&
                              body.thumbnailDownloadStatus == kits::DownloadStatus::Succeeded;
  const bool voiceReady =
      body.type == kits::BodyType::Voice && body.attachmentDownloadStatus == kits::DownloadStatus::Succeeded;
  if (thumbnailReady || voiceReady) reloadTableViewDataWithMessage(message);
}

void ChatViewController::didReceiveHasReadResponse(const kits::ChatReadReceipt&) {
  // The receipt is not matched to a single row; the table is drawn again as a whole.
  if (auto table = tableview()) table->reloadData();
}

void ChatViewController::groupDidLeave(const kits::ChatGroup& group, const std::string&,
                                       const std::optional<sys::Error>&) {
  // The kit reports leaving any group, so those other than this chat's are passed over.
  if (!isChatGroup_ || group.groupId != chatter_) return;
  auto nav = navigationController();
  if (!nav) return;
  // Screens opened from the chat, such as the group page, may lie above it. They are taken off
  // first, and the second pop then removes the chat itself.
  nav->popToViewController(self<ChatViewController>(), false);
  nav->popViewControllerAnimated(false);
}

void ChatViewController::exitGroup() {
  auto nav = navigationController();
  if (!nav) return;
  // The same two steps as in groupDidLeave, with the last one animated.
  nav->popToViewController(self<ChatViewController>(), false);
  nav->popViewControllerAnimated(true);
}

void ChatViewController::applicationDidEnterBackground() {
  if (chatToolBar_) chatToolBar_->cancelTouchRecord();
  markAllMessagesAsRead();
}

// --- Sending ---

namespace chat_view_controller_detail {
// Made anew for each send, so it carries the group record and names the screen has at that moment.
// classChatExtDic points into the screen, so the target is meant for use within the call and not
// for keeping.
ChatSendTarget targetOf(const ChatViewController& screen) {
  ChatSendTarget target;
  // The conversation's own id is preferred; the id the screen was opened with stands in when there
  // is no conversation.
  target.toUsername = screen.conversation() ? screen.conversation()->chatter() : screen.chatter();
  target.isChatGroup = screen.isChatGroup();
  target.requireEncryption = false;
  target.zqvGroup = screen.zqvGroup();
  target.chatter = screen.chatter();
  target.otherPersonName = screen.otherPersonName();
  target.otherAvatar = screen.otherAvatar();
  target.fromName = screen.fromName();
  target.classChatExtDic = screen.classChatExtdic();
  target.client = screen.kit();
  return target;
}
}  // namespace chat_view_controller_detail

void ChatViewController::sendTextMessage(const std::string& text) {
  // The pattern of all sends here: the helper returns the message at once and it becomes a row,
  // while the kit still works on it. didSendMessage later makes the row anew with the outcome.
  addChatDataToMessage(ChatSendHelper::sendTextMessageWithString(text, targetOf(*this)));
}

void ChatViewController::sendImageMessage(const ui::Image& image) {
  addChatDataToMessage(ChatSendHelper::sendImageMessageWithImage(image, targetOf(*this)));
}

void ChatViewController::sendAudioMessage(const std::string& amrPath, int duration) {
  auto voice = kits::ChatMessageBody::makeVoice(amrPath, duration);
  // The file's name is made of digits by voiceFileName; the message shows this fixed name instead.
  voice.displayName = "audio";
  addChatDataToMessage(ChatSendHelper::sendVoice(voice, targetOf(*this)));
}

void ChatViewController::sendLocationLatitude(double latitude, double longitude, const std::string& address) {
  addChatDataToMessage(ChatSendHelper::sendLocationLatitude(latitude, longitude, address, targetOf(*this)));
}

// The one send that returns its message, because sendExportedVideo has to see which file the kit
// kept before it deletes the export.
std::shared_ptr<kits::ChatMessage> ChatViewController::sendVideoMessage(const std::string& mp4Path, int duration,
                                                                       int width, int height) {
  auto body = kits::ChatMessageBody::makeVideo(mp4Path, duration);
  body.width = width;
  body.height = height;
  auto message = ChatSendHelper::sendVideo(body, targetOf(*this));
  addChatDataToMessage(message);
  return message;
}

void ChatViewController::didSendText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // A text of nothing but spaces and tabs is not sent. Line breaks are not in the set, so they
  // stay, at the ends too.
  if (first == std::string::npos) return;
  const auto last = text.find_last_not_of(" \t");
  // With "  hi there\t", first is 2 and last is 9, so 8 characters are taken: "hi there".
  sendTextMessage(text.substr(first, last - first + 1));
}

void ChatViewController::inputTextIsAt(IMMessageTextView&) {
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  // The short delay lets the input bar finish handling the key before another screen is presented
  // over it.
  sys::MainLoop::shared().postDelayed(
      0.1,
      [weak] {
        if (auto me = weak.lock()) me->presentGroupMemberListViewController();
      },
      this);
}

void ChatViewController::presentGroupMemberListViewController() {
  if (!isChatGroup_) return;
  // Asks the manager for the group again instead of using zqvGroup_, so the chooser works with
  // what the manager holds now.
  auto group = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID(chatter_);
  const auto& hooks = messagingHooks();
  if (!group || !hooks.memberChooser) return;
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  auto chooser = hooks.memberChooser(*group, [weak](const std::string& name) {
    if (auto me = weak.lock()) me->selectNameWithAt(name);
  });
  if (!chooser) return;
  if (auto base = std::dynamic_pointer_cast<BaseViewController>(chooser)) base->setBackTitle(group->groupName);
  // The chooser is presented, not pushed, so it needs a navigation controller of its own to have a
  // title bar.
  auto nav = std::make_shared<ui::NavigationController>(chooser);
  nav->navigationBar()->setBackgroundImage(ui::Image::withColor(ui::Color::rgb256(99, 163, 9)));
  presentViewController(nav, true);
}

void ChatViewController::selectNameWithAt(const std::string& name) {
  if (chatToolBar_) chatToolBar_->setTextViewTextWithAt(name);
}

void ChatViewController::moreViewPhotoAction(IMChatBarMoreView&) {
  keyBoardHidden();
  auto picker = kits::ImagePicker::shared();
  if (!picker) return;
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  // The picker can outlast the chat, hence the weak pointer. An empty result means nothing was
  // chosen.
  picker->pick(kits::PickerSource::PhotoLibrary, false, [weak](const std::optional<kits::PickedImage>& picked) {
    auto me = weak.lock();
    if (!me || !picked) return;
    auto image = ui::Image::withData(std::vector<std::uint8_t>(picked->bytes.begin(), picked->bytes.end()));
    // Bytes that give no image are dropped without a message being made.
    if (image) me->sendImageMessage(*image);
  });
}

void ChatViewController::moreViewTakePicAction(IMChatBarMoreView&) {
  keyBoardHidden();
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  auto openCamera = [weak] {
    auto picker = kits::ImagePicker::shared();
    // The permission question may be answered after the chat was closed; the camera then stays
    // shut.
    if (!picker || !weak.lock()) return;
    picker->pick(kits::PickerSource::Camera, false, [weak](const std::optional<kits::PickedImage>& picked) {
      auto me = weak.lock();
      if (!me || !picked) return;
      auto image = ui::Image::withData(std::vector<std::uint8_t>(picked->bytes.begin(), picked->bytes.end()));
      if (image) me->sendImageMessage(*image);
    });
  };
  // Two ways in: a true result opens the camera right away, and a permission granted later opens
  // it through the callback.
  if (ZQVCameraUtil::isCanOpenCamera([openCamera](bool granted) {
        if (granted) openCamera();
      })) {
    openCamera();
  }
}

void ChatViewController::moreViewLocationAction(IMChatBarMoreView&) {
  keyBoardHidden();
  auto picker = LocationViewController::initForSending();
  picker->setDelegate(self<ChatViewController>());
  pushScreen(picker);
}

// A folder for exports alone, so that clearing it touches no other temporary files.
std::filesystem::path ChatViewController::videoExportFolder() { return sys::Sandbox::tmp() / "chatvideo"; }

// Empties the folder without looking at what the files are for. A running export writes there, and
// a message the kit could not take may still point there for a resend, so call it only when
// neither is needed.
void ChatViewController::removeLeftVideoExports() {
  std::error_code ignored;
  // With an error code, a folder that does not exist yet simply gives no entries.
  for (const auto& entry : std::filesystem::directory_iterator(videoExportFolder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void ChatViewController::moreViewVideoAction(IMChatBarMoreView&) {
  keyBoardHidden();
  auto picker = kits::ImagePicker::shared();
  if (!picker) return;
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  // The user is noted when the picker opens. If another account is signed in by the time the
  // export ends, sendExportedVideo sees the difference and drops the film.
  picker->pickVideo([weak, userId = signedInUserId()](const std::optional<kits::PickedVideo>& picked) {
    auto me = weak.lock();
    if (!me || !picked) return;
    me->exportAndSendVideo(picked->path, userId);
  });
}

void ChatViewController::exportAndSendVideo(const std::filesystem::path& source, const std::string& userId) {
  namespace fs = std::filesystem;
  // Shown for the first film only. Further ones join the same notice, which videoExportAnswered
  // takes down when the list is empty.
  if (videoExports_.empty()) showHudInView(view(), "正在处理视频...");
  std::error_code ignored;
  fs::create_directories(videoExportFolder(), ignored);  // a folder that cannot be made fails the export
  auto film = std::make_shared<VideoExport>();
  film->output = videoExportFolder() / ("video-" + kits::randomId() + ".mp4");
  film->session = std::make_shared<media::VideoExportSession>(source, film->output);
  film->userId = userId;
  // Listed before the export starts, because an answer for a film that is not on the list is taken
  // for a cancelled one and its file is deleted.
  videoExports_.push_back(film);
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  film->session->exportAsynchronously([weak, film](const media::VideoExportResult& result) {
    // Stored first: videoExportAnswered sends films from the front of the list for as long as they
    // have a result.
    film->result = result;
    if (auto me = weak.lock()) {
      me->videoExportAnswered(film);
    } else {
      // With the chat gone nobody else knows of this file, so the callback removes it.
      std::error_code ignored;
      fs::remove(film->output, ignored);
    }
  });
}

void ChatViewController::videoExportAnswered(const std::shared_ptr<VideoExport>& film) {
  if (std::find(videoExports_.begin(), videoExports_.end(), film) == videoExports_.end()) {
    // Stopped meanwhile: whatever it wrote goes.
    std::error_code ignored;
    std::filesystem::remove(film->output, ignored);
    return;
  }
  // A film ready before one chosen earlier waits for it, so they go out in the order chosen.
  while (!videoExports_.empty() && videoExports_.front()->result) {
    auto ready = videoExports_.front();
    videoExports_.erase(videoExports_.begin());
    // The notice goes before the film is handled, since sendExportedVideo may show a hint of its
    // own.
    if (videoExports_.empty()) hideHud();
    sendExportedVideo(*ready);
  }
}

void ChatViewController::sendExportedVideo(const VideoExport& film) {
  std::error_code ignored;
  // The film must have a result; the loop in videoExportAnswered makes sure of it.
  const auto& result = *film.result;
  // The film of a parent who is no longer signed in is not theirs to send any more.
  const bool theirs = film.userId == signedInUserId();
  if (result.status != media::VideoExportStatus::Completed || !theirs) {
    std::filesystem::remove(film.output, ignored);
    // No hint for a change of account: it would tell the present user about a film that is not
    // theirs. A status other than the two below ends without a word as well.
    if (!theirs) return;
    if (result.status == media::VideoExportStatus::Unreadable) showHint(kVideoFormatText);
    if (result.status == media::VideoExportStatus::Failed) showHint(kVideoExportFailedText);
    return;
  }
  auto message = sendVideoMessage(film.output.string(), result.film.duration, result.film.width, result.film.height);
  // Once the kit holds a copy of its own, the export has served; a kit that could not take the
  // message keeps pointing at it for a resend.
  const bool kept =
      message && !message->messageBodies.empty() && message->messageBodies.front().localPath != film.output.string();
  if (kept) std::filesystem::remove(film.output, ignored);
}

void ChatViewController::cancelVideoExports() {
  // Leaving early when the list is empty keeps hideHud from taking down a notice that belongs to
  // something else, and makes a second call harmless.
  if (videoExports_.empty()) return;
  for (const auto& film : videoExports_) film->session->cancelExport();
  // With the list cleared, an answer that still arrives is not found in videoExportAnswered, and
  // the file it wrote is deleted there.
  videoExports_.clear();
  hideHud();
}

void ChatViewController::moreViewAudioCallAction(IMChatBarMoreView&) { keyBoardHidden(); }

std::string ChatViewController::voiceFileName(std::int64_t seconds, int random) {
  // The two numbers are joined as digits, not added: 1000 and 42 give "100042".
  return std::to_string(seconds) + std::to_string(random);
}

void ChatViewController::didStartRecordingVoiceAction(ui::View& recordView) {
  auto& session = media::AudioSession::sharedInstance();
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  // Holds the overlay strongly and the screen weakly, so the view passed in stays valid until it
  // is placed.
  auto start = [weak, overlay = recordView.self<ui::View>()] {
    auto me = weak.lock();
    if (!me) return;
    // Remembered so that finishing, cancelling or a refused permission can take it off again.
    me->recordOverlay_ = overlay;
    const auto bounds = me->view()->bounds();
    overlay->setCenter(ui::Point{bounds.width() / 2, bounds.height() / 2});
    me->view()->addSubview(overlay);
    me->view()->bringSubviewToFront(overlay);
    // Seeded once per run. The random part keeps two recordings begun within the same second from
    // getting the same name in most cases.
    static std::mt19937 random{std::random_device{}()};
    const auto seconds = static_cast<std::int64_t>(sys::MainLoop::shared().now());
    const int part = static_cast<int>(random() % 100000);
    // The recorder this press starts (none when another recording still runs): its file is the
    // chat's to send or delete.
    const auto before = IMAudioRecorderUtil::recorder();
    IMCDDeviceManager::sharedInstance()->asyncStartRecordingWithFileName(voiceFileName(seconds, part), nullptr);
    const auto started = IMAudioRecorderUtil::recorder();
    // An unchanged recorder means this press started nothing. Keeping null then prevents a later
    // cancel or leave from deleting a recording that is not this chat's.
    me->voiceRecorder_ = started != before ? started : nullptr;
  };
  auto refuse = [weak] {
    auto me = weak.lock();
    if (!me) return;
    auto alert = std::make_shared<ui::AlertView>(
        "无法录音", "请在iPhone的“设置-隐私-麦克风”选项中，允许岚舟网家长版访问你的手机麦克风。",
        std::weak_ptr<ui::AlertViewDelegate>(), "确定", std::vector<std::string>{});
    alert->show();
  };
  switch (session.recordPermission()) {
    case media::RecordPermission::Granted:
      // canRecord_ is read again when the key is let go: without it didFinishRecoingVoiceAction
      // deletes the recording instead of sending it.
      canRecord_ = true;
      start();
      return;
    case media::RecordPermission::Denied:
      canRecord_ = false;
      refuse();
      return;
    case media::RecordPermission::Undetermined:
      // The first press asks and records at once: only a refusal already known stops it. A voice
      // finished before the answer is kept until it comes: a grant sends it; a refusal drops it,
      // or what this press is still recording, and tells why.
      canRecord_ = true;
      // While this is set, a finished voice goes to heldVoice_ and not out to the chat.
      microphoneAsked_ = true;
      session.requestRecordPermission([weak, refuse](bool granted) {
        auto me = weak.lock();
        if (!me) return;
        me->canRecord_ = granted;
        me->microphoneAsked_ = false;
        // Taken out in one step, so the voice is either sent or deleted below and not found again
        // afterwards.
        auto held = std::exchange(me->heldVoice_, std::nullopt);
        if (granted) {
          if (held) me->sendAudioMessage(held->path, held->duration);
          // If the key is still held there is nothing to send yet; with microphoneAsked_ cleared,
          // letting go sends the voice in the usual way.
          return;
        }
        if (held) {
          std::error_code ignored;
          std::filesystem::remove(held->path, ignored);
        }
        // After a refusal a recording may still be running, with the key held; it is stopped, its
        // file deleted and the overlay removed before the alert explains why.
        me->cancelRecording();
        if (me->recordOverlay_) me->recordOverlay_->removeFromSuperview();
        refuse();
      });
      start();
      return;
  }
}

void ChatViewController::didCancelRecordingVoiceAction(ui::View&) {
  // Also deletes the file, since the recorder itself would leave it in place.
  cancelRecording();
  if (recordOverlay_) recordOverlay_->removeFromSuperview();
}

void ChatViewController::didFinishRecoingVoiceAction(ui::View&) {
  if (recordOverlay_) recordOverlay_->removeFromSuperview();
  // From here the recording belongs to the completion below. With the member empty, leaving the
  // chat in the meantime does not delete a file that is being converted.
  auto recorded = std::exchange(voiceRecorder_, nullptr);
  // An unset value counts as not allowed.
  if (!canRecord_.value_or(false)) return deleteRecordingOf(recorded);
  // With no recording running the stop answers with an error, shown like a recording too short.
  // What is not sent (too short, not converted, its chat gone meanwhile) is deleted.
  auto device = IMCDDeviceManager::sharedInstance();
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  device->asyncStopRecordingWithCompletion(
      [weak, recorded](const std::optional<std::string>& path, int duration, const std::optional<sys::Error>& error) {
        // Rows, views and the held voice belong to the main loop, so the result is handled there.
        sys::MainLoop::shared().post([weak, recorded, path, duration, error] {
          auto me = weak.lock();
          if (!me || error || !path) {
            deleteRecordingOf(recorded);
            std::error_code ignored;
            if (path) std::filesystem::remove(*path, ignored);
          }
          if (!me) return;
          if (error || !path) {
            me->showHudInView(me->view(), "录音时间过短");
            auto button = me->chatToolBar_ ? me->chatToolBar_->recordButton() : nullptr;
            // The key is off for the second the notice stands, so a new recording cannot begin
            // under it. Both are undone together by the delayed call.
            if (button) button->setEnabled(false);
            sys::MainLoop::shared().postDelayed(
                1.0,
                [weak] {
                  auto me = weak.lock();
                  if (!me) return;
                  me->hideHud();
                  if (me->chatToolBar_ && me->chatToolBar_->recordButton())
                    me->chatToolBar_->recordButton()->setEnabled(true);
                },
                me.get());
            return;
          }
          if (me->microphoneAsked_) {
            // The voice was finished before the permission question was answered. The answer's
            // callback picks it up: a grant sends it, a refusal deletes it.
            me->heldVoice_ = HeldVoice{*path, duration};
            return;
          }
          me->sendAudioMessage(*path, duration);
        });
      });
}

// --- Message actions ---

std::shared_ptr<MessageReadManager> ChatViewController::messageReadManager() {
  // Fetched at first use and kept. The manager is shared, so what other screens set on it has to
  // be overwritten below each time.
  if (!messageReadManager_) messageReadManager_ = MessageReadManager::defaultManager();
  // The shared manager's browser is set up for the chat every time: no titles, no top bar, and a
  // tap closes it.
  if (const auto& browser = messageReadManager_->photoBrowser()) {
    browser->setBrowserTitle("");
    browser->setRightBarTitle("");
    browser->setIsHideTop(true);
    browser->setIsClickOut(true);
  }
  // Clears a button handler that may be left from another use of the shared browser.
  messageReadManager_->setPhotoBrowserGoButtonBlock(nullptr);
  return messageReadManager_;
}

// Taps inside the cells arrive here by name. The objects come without a type and are cast as they
// stand, so a sender has to put a MessageModel under "message" and an IMChatViewCell under
// kShouldResendCell. A tap that brings no model does nothing.
void ChatViewController::routerEventWithName(const std::string& name, const sys::Json& userInfo,
                                             const ui::RouterObjects& objects) {
  std::shared_ptr<MessageModel> model;
  if (auto it = objects.find("message"); it != objects.end()) model = std::static_pointer_cast<MessageModel>(it->second);
  if (name == kRouterEventTextURLTapEventName) {
    chatTextCellUrlPressed(textValueOf(userInfo, "url"));
  } else if (name == kRouterEventAudioBubbleTapEventName) {
    if (model) chatAudioCellBubblePressed(model);
  } else if (name == kRouterEventImageBubbleTapEventName) {
    if (model) chatImageCellBubblePressed(model);
  } else if (name == kRouterEventLocationBubbleTapEventName) {
    if (model) chatLocationCellBubblePressed(model);
  } else if (name == kResendButtonTapEventName) {
    if (auto it = objects.find(kShouldResendCell); it != objects.end()) {
      auto cell = std::static_pointer_cast<IMChatViewCell>(it->second);
      if (cell && cell->messageModel()) resendMessageOfModel(cell->messageModel());
    }
  } else if (name == kRouterEventChatCellVideoTapEventName) {
    if (model) chatVideoCellPressed(model);
  } else if (name == kRouterEventChatHeadImageTapEventName) {
    if (model && model->message) clickChatHeadImage(model->message);
  }
}

void ChatViewController::chatTextCellUrlPressed(const std::string& url) {
  // Only web links open ("HTTPS://" as well as "https://"); a peer's text could carry any other scheme.
  if (!sys::isWebAddress(url)) return;
  if (auto app = ui::Application::shared()) app->openURL(url);
}

void ChatViewController::chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
  if (!model->message || model->message->messageBodies.empty()) return;
  const auto status = model->message->messageBodies.front().attachmentDownloadStatus;
  auto kit = kit_;
  if (status == kits::DownloadStatus::Failed) {
    showHint("正在下载语音，稍后点击");
    // Fetching changes the message's state, and didMessageAttachmentsStatusChanged then makes the
    // row anew. Playing takes another tap, as the hint says.
    if (kit) kit->asyncFetchMessage(model->message);
    return;
  }
  // Already on its way, so it is not asked for again.
  if (status == kits::DownloadStatus::Downloading) {
    showHint("正在下载语音，稍后点击");
    return;
  }
  if (model->type != 5) return;
  // A voice whose file is not here yet (never fetched, or its file is gone) is fetched, not
  // played: it stays unplayed and unacknowledged until it can be heard.
  std::error_code missing;
  // The kit's message holds the file as fetched since the row was made.
  const std::string voicePath = model->message->messageBodies.front().localPath.empty()
                                    ? model->chatVoice.localPath
                                    : model->message->messageBodies.front().localPath;
  if (voicePath.empty() || !std::filesystem::is_regular_file(voicePath, missing)) {
    showHint("正在下载语音，稍后点击");
    if (kit) kit->asyncFetchMessage(model->message);
    return;
  }
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  // The manager decides whether this tap starts a voice. Its callback redraws the list when a
  // voice stopped or started, as both rows change their look.
  const bool play = messageReadManager()->prepareMessageAudioModel(
      model, [weak](const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current) {
        auto me = weak.lock();
        if (me && (previous || current) && me->tableview()) me->tableview()->reloadData();
      });
  if (!play) {
    isPlayingAudio_ = false;
    return;
  }
  isPlayingAudio_ = true;
  // Reached only when playing begins, so a voice that had to be fetched first stays unread on the
  // sender's side.
  sendHasReadResponseWithOtherMessage(*model);
  auto device = IMCDDeviceManager::sharedInstance();
  // On while a voice plays; proximitySensorChanged uses the events to switch the audio category.
  device->enableProximitySensor();
  device->asyncPlayingWithPath(voicePath, [weak](const std::optional<sys::Error>&) {
    auto me = weak.lock();
    if (!me) return;
    // Runs after an error too, so no row keeps its playing look. It comes before the reload, which
    // draws the rows from the manager's new state.
    me->messageReadManager()->stopMessageAudioModel();
    sys::MainLoop::shared().post([weak] {
      auto me = weak.lock();
      if (!me) return;
      if (me->tableview()) me->tableview()->reloadData();
      me->isPlayingAudio_ = false;
      IMCDDeviceManager::sharedInstance()->disableProximitySensor();
    });
  });
}

void ChatViewController::showHintInView(const std::string& text) { showHint(text); }

void ChatViewController::chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
  if (!model->message || model->message->messageBodies.empty()) return;
  const auto& body = model->message->messageBodies.front();
  auto kit = kit_;
  if (!kit) return;
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  // Captures by reference, which holds because it is called within this method; the callback it
  // passes on keeps just the weak pointer.
  auto fetchThumbnail = [&] {
    kit->asyncFetchMessageThumbnail(model->message,
                                    [weak](const kits::ChatMessagePtr& message, const std::optional<sys::Error>& error) {
                                      auto me = weak.lock();
                                      if (!me) return;
                                      if (error) {
                                        me->showHintInView("缩略图获取失败!");
                                        return;
                                      }
                                      me->reloadTableViewDataWithMessage(message);
                                    });
  };
  if (body.type == kits::BodyType::Image) {
    // Without a thumbnail the tap fetches that first. The row is then made anew, and the next tap
    // opens the full picture.
    if (body.thumbnailDownloadStatus != kits::DownloadStatus::Succeeded) {
      fetchThumbnail();
      return;
    }
    showHudInView(view(), "正在获取大图...");
    kit->asyncFetchMessage(model->message, [weak, model](const kits::ChatMessagePtr& message,
                                                         const std::optional<sys::Error>& error) {
      auto me = weak.lock();
      if (!me) return;
      // Taken down before either outcome, so the notice does not stay over the hint or the
      // browser.
      me->hideHud();
      std::string path;
      if (!error) {
        // The fetched message knows where the file is now; the path from when the row was made is
        // the fallback. With an error the path stays empty and leads to the hint.
        path = message && !message->messageBodies.empty() ? message->messageBodies.front().localPath : model->localPath;
        if (path.empty()) path = model->localPath;
      }
      if (path.empty()) {
        me->showHintInView("大图获取失败!");
        return;
      }
      me->messageReadManager()->showBrowserWithImages({MessageReadManager::BrowserImage(path)});
      // The receipt goes out once the full picture is opened, not for the thumbnail in the list.
      me->sendHasReadResponseWithOtherMessage(*model);
    });
  } else if (body.type == kits::BodyType::Video && body.thumbnailDownloadStatus != kits::DownloadStatus::Succeeded) {
    // Fetches just the thumbnail of a film; playing it goes through chatVideoCellPressed.
    fetchThumbnail();
  }
}

void ChatViewController::chatVideoCellPressed(const std::shared_ptr<MessageModel>& model) {
  auto kit = kit_;
  if (!kit || !model->message) return;
  showHudInView(view(), "正在获取视频...");
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  kit->asyncFetchMessage(model->message, [weak, model](const kits::ChatMessagePtr& message,
                                                       const std::optional<sys::Error>& error) {
    auto me = weak.lock();
    if (!me) return;
    me->hideHud();
    if (error) {
      me->showHintInView("视频获取失败!");
      return;
    }
    // The same choice of path as for pictures: first where the kit put the file, then what the row
    // knew.
    std::string path =
        message && !message->messageBodies.empty() ? message->messageBodies.front().localPath : model->localPath;
    if (path.empty()) path = model->localPath;
    if (!path.empty()) me->playVideoWithVideoPath(path);
  });
}

void ChatViewController::playVideoWithVideoPath(const std::string& path) {
  // The prefix is put straight in front, so the path has to be absolute.
  auto player = ui::MoviePlayerViewController::initWithContentURL("file://" + path);
  player->prepareToPlay();
  presentViewController(player, true);
}

void ChatViewController::chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
  pushScreen(LocationViewController::initWithLocation(ui::Coordinate{model->latitude, model->longitude}));
}

void ChatViewController::openOwnProfile() {
  if (const auto& make = messagingHooks().ownProfile) pushScreen(make());
}

// Runs up to twice. When the member is not stored, the first run fetches the group's data and
// calls again with `fetched` set. A second miss then opens one's own profile or a card without a
// member, instead of fetching for ever.
void ChatViewController::openGroupMemberCard(const std::shared_ptr<kits::ChatMessage>& message, bool fetched) {
  // The member store is asked with the group's own id from the record, not with the messaging id
  // in chatter_.
  const std::string groupId = zqvGroup_ ? zqvGroup_->groupId : std::string();
  auto member = ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(message->groupSenderName, groupId);
  const auto& hooks = messagingHooks();
  if (!member) {
    if (fetched) {
      if (sentByMe(*message, kit_)) {
        openOwnProfile();
      } else if (hooks.groupMemberCard) {
        pushScreen(hooks.groupMemberCard(nullptr));
      }
      return;
    }
    std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
    ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchGroupsListWithGroupID(
        groupId, [weak, message](const std::shared_ptr<ZQVChatGroupModel>&, const std::optional<sys::Error>& error) {
          auto me = weak.lock();
          // A failed fetch ends here without a card or a hint.
          if (!me || error) return;
          me->openGroupMemberCard(message, true);
        });
    return;
  }
  // One's own head opens the profile, not a card that offers to chat with oneself.
  if (member->userId == signedInUserId()) {
    openOwnProfile();
    return;
  }
  if (const sys::Json* info = classInfoOf(*message)) {
    const std::string classId = textValueOf(*info, "classId");
    if (ZQVObjectUtil::isValidString(classId)) {
      std::string fromSubTitle;
      if (auto classInfo = ZQVUserInfoModel::classInfoWithClassID(classId))
        fromSubTitle = ZQVUserInfoModel::getFromSubTitleWithCurrentClassInfoModel(*classInfo);
      // If our own role in that class is unknown, the message helps out: its "toSubTitle"
      // describes the side it was sent to.
      if (fromSubTitle.empty()) fromSubTitle = textValueOf(*info, "toSubTitle");
      // The sides are swapped: the member sent the message, so the message's "fromSubTitle"
      // becomes the "toSubTitle" of a card seen from here.
      member->otherInfo = classChatExtWithClassID(classId, textValueOf(*info, "className"), fromSubTitle,
                                                  textValueOf(*info, "fromSubTitle"));
    } else {
      // Class data without a valid class id is of no use to the card; an empty object replaces
      // whatever the stored member had.
      member->otherInfo = sys::Json::object();
    }
    // A peer's name travels with the message; it is shown as text only.
    const std::string name = textValueOf(message->ext(), "fromConversavtionName");
    // A class message carries the sender's personal name, which goes over the stored one on this
    // card.
    if (!name.empty()) member->realName = name;
  }
  if (hooks.groupMemberCard) pushScreen(hooks.groupMemberCard(member));
}

void ChatViewController::clickChatHeadImage(const std::shared_ptr<kits::ChatMessage>& message) {
  if (isChatGroup_) {
    // In a group the message's `from` is not the person who wrote, so the lookup below would not
    // fit; the member card goes by groupSenderName.
    openGroupMemberCard(message, false);
    return;
  }
  // One's own head too: the record the service gives says who it is.
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchSimpleInfoWithUserID(
      message->from,
      [weak, message](const std::shared_ptr<ZQVUserInfoModel>& record, const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        if (error || !record) {
          me->showErr(error ? &*error : nullptr, "网络异常稍后重试");
          return;
        }
        // Known only after the record arrives, because it compares the app's user id, while the
        // request went by the messaging id.
        if (str(record->userId) == signedInUserId()) {
          me->openOwnProfile();
          return;
        }
        const std::string name = textValueOf(message->ext(), "fromConversavtionName");
        const std::string avatar = textValueOf(message->ext(), "fromAvatar");
        record->isImUser = "1";
        // Outside a class the sender's own name and picture are kept for the conversation rows; a
        // message that names nobody leaves the stored record as it is.
        const sys::Json* classInfo = classInfoOf(*message);
        if ((!classInfo || classInfo->empty()) && !name.empty() &&
            (str(record->realName) != name || str(record->avatar) != avatar)) {
          record->realName = name;
          record->avatar = avatar;
          // Stored only when name or picture really changed, which the condition above has
          // checked.
          ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(record);
        }
        auto person = std::make_shared<ZQVChatPersonModel>();
        person->userId = str(record->userId);
        person->userType = str(record->userType);
        person->isImUser = "1";
        person->sex = str(record->sex);
        person->mobile = str(record->mobile);
        person->status = record->status;
        // The card prefers what the message says and falls back to the record field by field, so a
        // message without a picture still shows the stored one.
        person->realName = name.empty() ? str(record->realName) : name;
        person->avatar = avatar.empty() ? str(record->avatar) : avatar;
        me->pushScreen(ZQVContactCardViewController::initWithZQVChatPersonModel(person));
      });
}

void ChatViewController::resendMessageOfModel(const std::shared_ptr<MessageModel>& model) {
  if (!model->message) return;
  if (auto row = rowOfMessageId(model->messageId()); row && tableview()) {
    tableview()->beginUpdates();
    tableview()->reloadRowsAtIndexPaths({ui::IndexPath{0, *row}}, ui::TableViewRowAnimation::None);
    tableview()->endUpdates();
  }
  // The same message object is sent again, so no second row appears; didSendMessage updates the
  // one that is there.
  if (auto kit = kit_) kit->asyncResendMessage(model->message);
}

void ChatViewController::handleLongPress(ui::GestureRecognizer& recognizer) {
  // The recognizer reports further states as the finger moves and lifts. Acting on the first alone
  // opens the menu once for each press.
  if (recognizer.state() != ui::GestureState::Began || dataSource_.empty()) return;
  auto table = tableview();
  if (!table) return;
  // In the table's own coordinates, which include the scrolled distance, as the row lookup needs
  // them.
  const ui::Point point = recognizer.locationInView(table.get());
  auto path = table->indexPathForRowAtPoint(point);
  if (!path) return;
  showMenuForRow(path->row);
}

void ChatViewController::showMenuForRow(int row) {
  if (row < 0 || row >= static_cast<int>(dataSource_.size())) return;
  const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[static_cast<std::size_t>(row)]);
  // Time rows hold no model and have no menu.
  if (!model || !*model) return;
  auto cell = std::dynamic_pointer_cast<IMChatViewCell>(tableview()->cellForRowAtIndexPath(ui::IndexPath{0, row}));
  if (!cell) return;
  // The message is remembered by its id: a page loaded above meanwhile moves its row.
  longPressMessageId_ = (*model)->messageId();
  // Set before the cell takes the focus: that can close the keyboard and move the list, and the
  // scroll and frame handlers bring the menu back only while this flag is on.
  menuHeld_ = true;
  // The keyboard goes down for the cell, and the list grows after the input bar: the held message
  // may leave the screen for the moment the list takes to grow, and the menu then comes with it.
  cell->becomeFirstResponder();
  pointMenuAtHeldMessage();
  // No menu could stand over the message (the chat is off the screen, the row is gone): the hold is
  // over, unless the list is still growing after the input bar and may bring the message back.
  if (!menuStandsOverList() && !listEndHeight_) menuHeld_ = false;
}

// Puts the menu at the held message wherever its row is now. It is called again after scrolling,
// reloading and resizing, so it starts from the id each time and returns quietly while the message
// has no visible cell.
void ChatViewController::pointMenuAtHeldMessage() {
  auto table = tableview();
  if (!menuHeld_ || !longPressMessageId_ || !table || !table->window()) return;
  const auto row = rowOfMessageId(*longPressMessageId_);
  if (!row) return;
  auto cell = std::dynamic_pointer_cast<IMChatViewCell>(table->cellForRowAtIndexPath(ui::IndexPath{0, *row}));
  auto bubble = cell ? cell->bubbleView() : nullptr;
  if (!bubble || !cell->window()) return;
  // The bubble where the cell's own layout puts it.
  cell->layoutIfNeeded();
  if (!bubble->superview()) return;
  if (!cell->isFirstResponder()) cell->becomeFirstResponder();
  // Remembered weakly so menuDidHide can tell whether the menu went because this cell left the
  // window.
  menuCell_ = cell;
  const auto& model = std::get<std::shared_ptr<MessageModel>>(dataSource_[static_cast<std::size_t>(*row)]);
  std::vector<ui::MenuItem> items;
  // Copying takes the model's text content, so it is offered for type 1 alone; deleting works for
  // each kind.
  if (model->type == 1) items.push_back({"复制", kCopyAction});
  items.push_back({"删除", kDeleteAction});
  auto& menu = ui::MenuController::sharedMenuController();
  // The frame is given in the coordinates of the bubble's parent, so that parent has to be passed
  // as the view.
  menu.setTargetRect(bubble->frame(), bubble->superview());
  menu.setMenuItems(std::move(items));
  menu.setMenuVisible(true, true);
}

bool ChatViewController::menuStandsOverList() const {
  auto& menu = ui::MenuController::sharedMenuController();
  auto target = menu.targetView();
  auto table = tableview();
  // The menu controller is shared by the whole app, so being visible is not enough: its target
  // must lie inside this list.
  return menu.isMenuVisible() && target && table && target->isDescendantOf(table.get());
}

void ChatViewController::menuDidHide() {
  if (!menuHeld_) return;
  // The list took the held message's cell off as it laid its rows out again (a reload, a row
  // reloaded or scrolled away): the menu lives on when the list shows the message again at once.
  // Any other way (a touch off it, a wheel, the chat leaving the window) ends it.
  auto cell = menuCell_.lock();
  auto table = tableview();
  // A cell still in the window means the menu was closed by something else than the list's own
  // layout.
  if (!cell || cell->window() || !table || !table->window()) {
    menuHeld_ = false;
    return;
  }
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  // Posted, so that the layout in progress can finish and tableViewWillDisplayCell can put the
  // menu up again. If it has not returned by then, the hold ends.
  sys::MainLoop::shared().post([weak] {
    if (auto me = weak.lock(); me && !me->menuStandsOverList()) me->menuHeld_ = false;
  });
}

void ChatViewController::tableViewWillDisplayCell(ui::TableView&, const ui::TableViewCellPtr& cell,
                                                  const ui::IndexPath& indexPath) {
  // Brings the menu back when the held message gets a cell again. Nothing is done if the menu
  // already stands at this very cell, which avoids showing it anew on each display.
  if (!menuHeld_ || !longPressMessageId_ || (menuStandsOverList() && menuCell_.lock() == cell)) return;
  if (rowOfMessageId(*longPressMessageId_) == indexPath.row) pointMenuAtHeldMessage();
}

bool ChatViewController::canPerformMenuAction(const std::string& action) const {
  // Other standard actions are refused, which leaves the menu with just the two entries made here.
  return action == kCopyAction || action == kDeleteAction;
}

void ChatViewController::performMenuAction(const std::string& action) {
  if (action == kCopyAction) copyMenuAction();
  if (action == kDeleteAction) deleteMenuAction();
}

void ChatViewController::copyMenuAction() {
  menuHeld_ = false;
  if (longPressMessageId_) {
    // Looked up by id, as rows may have moved while the menu was open. If the message is gone, the
    // pasteboard stays as it was.
    if (auto row = rowOfMessageId(*longPressMessageId_)) {
      const auto& model = std::get<std::shared_ptr<MessageModel>>(dataSource_[static_cast<std::size_t>(*row)]);
      ui::Pasteboard::generalPasteboard().setString(model->content);
    }
  }
  longPressMessageId_.reset();
}

void ChatViewController::deleteMenuAction() {
  menuHeld_ = false;
  if (!longPressMessageId_) return;
  const std::string id = *longPressMessageId_;
  longPressMessageId_.reset();
  auto row = rowOfMessageId(id);
  // The stored message is deleted even when its row has already left the list.
  if (conversation_) conversation_->removeMessageWithId(id);
  if (!row) return;
  std::vector<int> gone{*row};
  const bool timeAbove = *row > 0 && std::holds_alternative<std::string>(dataSource_[static_cast<std::size_t>(*row - 1)]);
  const bool nextMissingOrTime = *row + 1 >= static_cast<int>(dataSource_.size()) ||
                                 std::holds_alternative<std::string>(dataSource_[static_cast<std::size_t>(*row + 1)]);
  // A time row goes along when no message is left under it. In [time, A, time, B], deleting A
  // removes rows 0 and 1; in [time, A, B], the time row stays for B.
  if (timeAbove && nextMissingOrTime) gone.insert(gone.begin(), *row - 1);
  std::vector<ui::IndexPath> paths;
  for (int r : gone) paths.push_back({0, r});
  // The one or two rows are neighbours in rising order, so a single range covers them. The data
  // changes before the table is told, as its row count has to match after the update.
  dataSource_.erase(dataSource_.begin() + gone.front(), dataSource_.begin() + gone.back() + 1);
  if (auto table = tableview()) {
    table->beginUpdates();
    table->deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Fade);
    table->endUpdates();
  }
}

void ChatViewController::removeAllMessages(const std::optional<std::string>& imGroupId) {
  if (dataSource_.empty()) {
    showHint("消息已经清空");
    return;
  }
  // With a group id the request comes from another screen and clears at once, provided it means
  // this group. Without one the user is asked first.
  if (imGroupId) {
    if (!isChatGroup_ || *imGroupId != chatter_) return;
    if (conversation_) conversation_->removeAllMessages();
    dataSource_.clear();
    if (auto table = tableview()) table->reloadData();
    showHint("消息已经清空");
    return;
  }
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  auto alert = std::make_shared<ui::AlertView>("", "删除此聊天记录", std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                               std::vector<std::string>{"确定"});
  // The alert may outlast the chat, so it holds the screen weakly. Any button but cancel clears
  // the messages.
  alert->onButton = [weak](ui::AlertView& shown, int index) {
    auto me = weak.lock();
    if (!me || index == shown.cancelButtonIndex()) return;
    if (me->conversation_) me->conversation_->removeAllMessages();
    me->dataSource_.clear();
    if (auto table = me->tableview()) table->reloadData();
  };
  alert->show();
}

void ChatViewController::stopAudioPlaying() {
  auto device = IMCDDeviceManager::sharedInstance();
  device->stopPlaying();
  device->disableProximitySensor();
  device->setDelegate(nullptr);
  // Returns the model that was playing, if any, so just its row has to be redrawn. The flag is
  // cleared before the early return, whether or not something was playing.
  auto stopped = messageReadManager()->stopMessageAudioModel();
  isPlayingAudio_ = false;
  if (!stopped) return;
  if (auto row = rowOfMessageId(stopped->messageId()); row && tableview()) {
    tableview()->reloadRowsAtIndexPaths({ui::IndexPath{0, *row}}, ui::TableViewRowAnimation::None);
  }
}

void ChatViewController::proximitySensorChanged(bool isCloseToUser) {
  auto& session = media::AudioSession::sharedInstance();
  if (isCloseToUser) {
    session.setCategory(media::AudioCategory::PlayAndRecord);
  } else {
    session.setCategory(media::AudioCategory::Playback);
    // The sensor stays on while a voice plays, so it can report the phone being lifted again. If
    // playing ended while the phone was held close, it is switched off now.
    if (!isPlayingAudio_) IMCDDeviceManager::sharedInstance()->disableProximitySensor();
  }
  session.setActive(true);
}

void ChatViewController::didChangeFrameToHeight(double toHeight) {
  auto table = tableview();
  if (!table) return;
  ui::Rect frame = table->frame();
  // The list takes what the bar leaves: a view of 600 and a bar with panel of 250 give 350.
  frame = ui::Rect(frame.x(), 0, frame.width(), view()->bounds().height() - toHeight);
  // The list follows the bar over 0.3 s; its content goes to the bottom of the height it ends with.
  const int move = ++listMoves_;
  // Until the animation ends, listHeightAtRest answers with this value instead of the frame on its
  // way, so scrolling aims at the final height.
  listEndHeight_ = frame.height();
  std::weak_ptr<ChatViewController> weak = self<ChatViewController>();
  ui::View::animateWithDuration(
      0.3, 0, ui::AnimationOptions::Interpolate, [table, frame] { table->setFrame(frame); },
      [weak, move](bool) {
        auto me = weak.lock();
        // The bar may move again within the 0.3 seconds. Only the latest move may clear the end
        // height, or an older one would remove the value the newer still needs.
        if (!me || me->listMoves_ != move) return;
        me->listEndHeight_.reset();
        // At rest: a held message the list has not brought back under a menu has none to come.
        if (!me->menuHeld_ || me->menuStandsOverList()) return;
        me->pointMenuAtHeldMessage();
        if (!me->menuStandsOverList()) me->menuHeld_ = false;
      });
  const double content = table->contentSize().height;
  if (content > frame.height()) {
    // With a content of 1000 and a list of 350 the offset becomes 650, which puts the last message
    // right above the bar.
    table->setContentOffset(ui::Point{0, content - frame.height()}, true);
    return;
  }
  // A chat shorter than the list rests at its top: the offset the list took while a panel or the
  // keyboard made it short would otherwise leave an empty band under the last message.
  const double top = table->minimumContentOffset().y;
  if (table->contentOffset().y > top) table->setContentOffset(ui::Point{0, top}, true);
}

// Used where a position has to hold after the list has stopped moving: for following new messages
// and for scrolling to a row.
double ChatViewController::listHeightAtRest() const {
  if (listEndHeight_) return *listEndHeight_;
  auto table = tableview();
  return table ? table->frame().height() : 0;
}

void ChatViewController::didMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) {
  BaseTableViewController::didMoveToParentViewController(parent);
  // A null parent means the screen has been taken out of its container. If viewWillDisappear has
  // already cancelled the exports, the list is empty and this does nothing.
  if (!parent) cancelVideoExports();
}

void ChatViewController::inputTextViewWillBeginEditing(IMMessageTextView&) {
  // Typing ends the hold, so the list moving with the keyboard does not bring the menu back. The
  // items are cleared as well, since the controller is shared with the text view.
  menuHeld_ = false;
  ui::MenuController::sharedMenuController().setMenuItems({});
}

void ChatViewController::keyBoardHidden() {
  // Asks the whole bar, so whatever field in it has the keyboard gives it up. It is also called
  // before the bar exists, hence the test.
  if (chatToolBar_) chatToolBar_->endEditing(true);
}
