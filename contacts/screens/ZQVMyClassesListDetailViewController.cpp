/*
 * Shows the members of one class by letter, with ways to invite them, open a member's details or
 * start the class's group chat. Rows are read from the local member database: a fetch from the
 * service ends in reloadDataSource, which reads the sections on a serial queue and installs them
 * with their letters on the main queue. The screen can stand alone or inside a host, whose
 * navigation controller, parentNavi, then takes the pushes and the invite button. Asynchronous
 * callbacks hold the screen weakly and do nothing once it is gone.
 */
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVCommunicationAsyncBlockRequest.h"
#include "contacts/screens/ZQVCommunicationClassMemberDetailViewController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVStringUtil.h"
#include "foundation/ZQVUIAlertView.h"
#include "groups/ChatToOpen.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVClassMemberModel.h"
#include "kits/MessageComposer.h"
#include "kits/Telephony.h"
#include "messaging/ChatSendHelper.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace class_address_detail {

constexpr const char* kCellIdentifier = "identifier";
// Passed to the invite alert and compared in its callback, so only an answer to that alert sends
// invitations.
constexpr long kInviteAlertTag = 2;

// Callers allow for a null result.
std::shared_ptr<ZQVLoginUserInfoModel> signedIn() { return ZQVUserInformation::loginUser(); }

}  // namespace class_address_detail

using namespace contacts_people;
using namespace class_address_detail;

// Takes its own copy of the class info, so later changes to the caller's object do not reach this
// screen.
std::shared_ptr<ZQVMyClassesListDetailViewController> ZQVMyClassesListDetailViewController::initWithClassInfo(
    const ZQVClassInfoModel& classInfo) {
  auto screen = std::make_shared<ZQVMyClassesListDetailViewController>();
  screen->classInfo_ = std::make_shared<ZQVClassInfoModel>(classInfo);
  screen->classID_ = classInfo.classId;
  return screen;
}

// Starts with a blank class info rather than null, as the methods below dereference classInfo_
// without a check.
ZQVMyClassesListDetailViewController::ZQVMyClassesListDetailViewController()
    : classInfo_(std::make_shared<ZQVClassInfoModel>()) {}

ZQVMyClassesListDetailViewController::~ZQVMyClassesListDetailViewController() = default;

void ZQVMyClassesListDetailViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white(241.0 / 256));
  const double width = sys::Device::screenWidth();
  double top = 0;
  // A class without a group id gets no chat button, and the table then starts at 0 instead of 44.
  if (ZQVObjectUtil::isValidString(classInfo_->imGroupId)) {
    classChatBtn_ = std::make_shared<ui::Button>(ui::Rect(0, 0, width, 44));
    classChatBtn_->setBackgroundColor(ui::Color::rgb256(218, 233, 194));
    classChatBtn_->setImage(ui::Image::named("communication_chat"));
    classChatBtn_->setTitle("发起群聊");
    classChatBtn_->setTitleColor(ui::Color::rgb256(99, 163, 9));
    classChatBtn_->setTitleEdgeInsets({0, 10, 0, 0});
    classChatBtn_->titleLabel()->setFont(ui::Font::systemFont(layoutL(20, 19, 18, 18)));
    classChatBtn_->addTarget(self<ZQVMyClassesListDetailViewController>(),
                             &ZQVMyClassesListDetailViewController::classChatAction, ui::ControlEvent::TouchUpInside);
    view()->addSubview(classChatBtn_);
    top = 44;
  }
  tableviewShow();
  // On a 568-point screen with the chat button the height is 568 - 64 - 44 = 460; the host's tab
  // strip, when counted below, brings it to 416.
  double height = sys::Device::screenHeight() - 64 - top;
  if (!signedInIsTeacher() && parentNavi()) {
    auto user = signedIn();
    // The host's tab strip of class names takes 44 when the children are in several classes.
    if (user && user->genearChildClassList().size() >= 2) height -= 44;
  }
  tableview()->setFrame(ui::Rect(0, top, width, height));
  tableview()->setSectionIndexColor(ui::Color::rgb256(166, 166, 166));
  // Cells made by this factory have no delegate yet; tableViewCellForRowAtIndexPath sets it each
  // time a cell is used.
  tableview()->registerCellFactory(kCellIdentifier, [](const std::string& identifier) {
    return ZQVClassCell::initWithStyle(ui::TableViewCellStyle::Value1, identifier);
  });
  createHeaderView();
  ZQVChatClassMemberDB::instance().addDelegate(self<ZQVMyClassesListDetailViewController>());
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  // A wait left open by a sign-out (the service answers "result" 2 with no reply) closes with it.
  signOutObserver_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      ZQVUserInformation::kLoginLogout, nullptr, [weak](const sys::Notification&) {
        sys::mainQueue().async([weak] {
          if (auto self = weak.lock()) {
            self->closeWaitView();
            self->hideHud();
          }
        });
      });
  // fetchGroupInfo adds a wait of 0.1 s to these 0.25 s, so the first fetch starts about 0.35 s
  // after loading.
  sys::MainLoop::shared().postDelayed(0.25, [weak] {
    if (auto self = weak.lock()) self->fetchGroupInfo();
  });
}

void ZQVMyClassesListDetailViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarBackItem();
  // Registered again on each appearance because viewWillDisappear takes the registration away.
  ZQVChatClassMemberDB::instance().addDelegate(self<ZQVMyClassesListDetailViewController>());
  // Changes stored while the screen was hidden were not reported to it, so the rows are read
  // again.
  reloadDataSource();
  // Inside a host the invite button goes to the host and the title is left alone; standing alone,
  // the screen sets both on itself.
  if (auto host = parentNavi()) {
    setNavBarRightItemWithTitle("一键邀请", host);
  } else {
    setNavBarWithTitle(classInfo_->className + "通讯录");
    setNavBarRightItemWithTitle("一键邀请");
  }
}

// Undoes what the visible screen set up: the database reports stop and the member and parent
// fetches are cancelled. Both go through shared objects, so leaving them active would let them
// work on for a screen no longer shown.
void ZQVMyClassesListDetailViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  ZQVChatClassMemberDB::instance().removeDelegate();
  auto chat = ZQVChatAsyncBlockRequest::sharedInstance();
  chat->cancelAsyncFetchClassList();
  chat->cancelAsyncFetchParentRelation();
}

// The ordinary load: a stored list that is still fresh is accepted and no request goes out.
// refreshLoad differs only in passing true.
void ZQVMyClassesListDetailViewController::fetchGroupInfo() {
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  sys::MainLoop::shared().postDelayed(0.1, [weak] {
    if (auto self = weak.lock()) self->fetchGroupInfoWithNeedRefresh(false);
  });
}

void ZQVMyClassesListDetailViewController::refreshLoad() {
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  sys::MainLoop::shared().postDelayed(0.1, [weak] {
    if (auto self = weak.lock()) self->fetchGroupInfoWithNeedRefresh(true);
  });
}

// The reply's member model is kept in classMemberModel_, but the rows do not come from it: success
// and failure both lead to reloadDataSource, which reads the database. After an error the earlier
// model and the stored rows therefore remain usable.
void ZQVMyClassesListDetailViewController::fetchGroupInfoWithNeedRefresh(bool needRefresh) {
  // The indicator is shown only while there are no rows, so a refresh does not cover a list
  // already in view. Each way out of this method leads to a reload, which hides it.
  if (dataSource_.empty()) showHudInView(view(), "加载数据...");
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  const bool sent = ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchClassListWithClassID(
      classInfo_->classId,
      [weak](const std::shared_ptr<ZQVClassMemberModel>& members, const std::optional<sys::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hideHud();
        if (error) {
          self->showErr(&*error, "网络异常稍后重试");
        } else {
          self->classMemberModel_ = members;
        }
        self->reloadDataSource();
      },
      needRefresh);
  // A stored member list that is still fresh answers nothing: the table already holds it.
  if (!sent) reloadDataSource();
}

// The database is read off the main thread, and the background task takes copies of the class id
// and the rebuild number so it need not touch the screen. If rebuild 2 starts before the result of
// rebuild 1 is installed, the first finds rebuild_ at 2 and is dropped, so older rows cannot
// replace newer ones.
void ZQVMyClassesListDetailViewController::reloadDataSource() {
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  const std::string classId = classInfo_->classId;
  const unsigned long long rebuild = ++rebuild_;
  // One serial queue is kept for all rebuilds, so the reads run one after another in the order
  // they were asked for.
  if (!reloadQueue_) reloadQueue_ = sys::DispatchQueue::serial("ClassMemberModel");
  reloadQueue_->async([weak, classId, rebuild] {
    sys::Json sections = ZQVClassMemberModel::membersDatasourceFromDBWithClassID(classId);
    std::vector<std::string> keys;
    for (const auto& section : sections) {
      // A section is an object with its letter as the key: [{"A": [...]}, {"L": [...]}] gives the
      // keys A and L, in section order, for the index strip.
      if (section.is_object() && !section.empty()) keys.push_back(section.begin().key());
    }
    sys::mainQueue().async([weak, sections = std::move(sections), keys = std::move(keys), rebuild]() mutable {
      auto self = weak.lock();
      // Only the latest rebuild shows.
      if (!self || rebuild != self->rebuild_) return;
      // Rows and letters are replaced in the same main-queue task, before the reload, so the table
      // never sees new rows with old index letters.
      self->dataSource_ = std::move(sections);
      self->allKeysArray_ = std::move(keys);
      self->hideHud();
      self->closeWaitView();
      if (self->tableview()) self->tableview()->reloadData();
      self->setAllLoad(true);
      // A reload in progress is ended only now, when the new rows are in place.
      if (self->reloading()) self->testFinishedLoadData();
    });
  });
}

// Goes to the main queue first, since reloadDataSource counts up rebuild_ there and a call from
// another thread would race with it.
void ZQVMyClassesListDetailViewController::insertEnd() {
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  sys::mainQueue().async([weak] {
    if (auto self = weak.lock()) self->reloadDataSource();
  });
}

int ZQVMyClassesListDetailViewController::numberOfSectionsInTableView(ui::TableView&) { return int(dataSource_.size()); }

int ZQVMyClassesListDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || section >= int(dataSource_.size())) return 0;
  return int(contacts_people::sectionRows(dataSource_[std::size_t(section)]).size());
}

ui::TableViewCellPtr ZQVMyClassesListDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVClassCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = ZQVClassCell::initWithStyle(ui::TableViewCellStyle::Value1, kCellIdentifier);
  // Set for new and recycled cells alike, as the factory does not do it and the cell's buttons
  // report through it.
  cell->setDelegate(self<ZQVMyClassesListDetailViewController>());
  if (indexPath.section >= 0 && indexPath.section < int(dataSource_.size())) {
    cell->showCellWithDataSource(dataSource_[std::size_t(indexPath.section)], indexPath);
  }
  return cell;
}

std::optional<double> ZQVMyClassesListDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                             const ui::IndexPath& indexPath) {
  return ZQVClassCell::heightForRowAtIndexPath(indexPath);
}

std::optional<double> ZQVMyClassesListDetailViewController::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                                              int section) {
  return ZQVClassCell::heightForHeaderInSection(section);
}

std::shared_ptr<ui::View> ZQVMyClassesListDetailViewController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                               int section) {
  return ZQVClassCell::viewForHeaderInSection(section, dataSource_);
}

std::vector<std::string> ZQVMyClassesListDetailViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  return contacts_people::letterIndexTitles();
}

std::optional<int> ZQVMyClassesListDetailViewController::tableViewSectionForSectionIndexTitle(ui::TableView& tableView,
                                                                                              const std::string& title,
                                                                                              int) {
  // A letter without members leaves the list where it is.
  return contacts_people::scrollToIndexTitle(tableView, title, allKeysArray_, !dataSource_.empty());
}

// Opens the member's details. The row only supplies the user id; the full member is then loaded
// from the database. A teacher (type "T") opens at once, while for anyone else the parents are
// fetched first under a wait message.
void ZQVMyClassesListDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVClassCell>(tableView.cellForRowAtIndexPath(indexPath));
  // The button's title serves as the test here: rows marked as having no contact details or as the
  // user's own child do not open. When the table has no cell for the row, this test is passed over
  // and the checks below decide.
  if (cell && (cell->rightButtonTitle() == "无联系方式" || cell->rightButtonTitle() == "我的孩子")) return;
  if (indexPath.section < 0 || indexPath.section >= int(dataSource_.size())) return;
  const sys::Json& members = contacts_people::sectionRows(dataSource_[std::size_t(indexPath.section)]);
  if (indexPath.row < 0 || indexPath.row >= int(members.size())) return;
  track("NLDetail");
  const std::string userId = contacts_people::entryText(members[std::size_t(indexPath.row)], "userId");
  auto member = ZQVChatClassMemberDB::loadClassMemberWithMemberUserID(userId, classInfo_->classId);
  auto me = signedIn();
  // Stops for a member no longer stored, one without a valid id, and the signed-in user's own row.
  if (!member || !ZQVObjectUtil::isValidString(member->userID) || (me && str(me->userId) == member->userID)) return;
  if (member->userType == "T") {
    openMemberDetail(*member, sys::Json());
    return;
  }
  showWaitWithMessage("加载数据...");
  auto chat = ZQVChatAsyncBlockRequest::sharedInstance();
  // Drops an earlier parent request before the new one, so tapping two members in turn does not
  // leave both waiting to open a screen.
  chat->cancelAsyncFetchParentRelation();
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  // Copied by value so the callback still has the member after this method has returned, whatever
  // happens to the stored one.
  const ZQVClassMember found = *member;
  chat->asyncFetchParentRelationWithUserID(
      found.userID, [weak, found](const auto& parents, const std::optional<sys::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        self->closeWaitView();
        // Without parents the details still open if the member has a valid mobile number, just
        // without relations; otherwise the error is shown. An empty list is not a failure: it
        // opens the details with an empty array.
        if (!parents) {
          if (ZQVObjectUtil::isValidString(found.mobile)) {
            self->openMemberDetail(found, sys::Json());
          } else {
            self->showErr(error ? &*error : nullptr, "网络异常稍后重试");
          }
          return;
        }
        sys::Json relations = sys::Json::array();
        for (const auto& parent : *parents) {
          if (parent) relations.push_back(contacts_people::relationEntryOf(*parent));
        }
        self->openMemberDetail(found, relations);
      });
}

// Turns the stored member into the user model the detail screen takes. Subjects are filled in for
// a teacher and relations for anyone else, so the relations argument has no effect for type "T".
void ZQVMyClassesListDetailViewController::openMemberDetail(const ZQVClassMember& member, const sys::Json& relations) {
  auto user = ZQVClassMemberModel::userInfoFromClassMember(std::make_shared<ZQVClassMember>(member));
  if (member.userType == "T") {
    user->subjects = member.subjects;
  } else {
    user->relations = relations;
  }
  auto detail = ZQVCommunicationClassMemberDetailViewController::initWithUserInfoModel(user, *classInfo_);
  // The back button carries the current navigation title for a teacher and the class name for
  // other users.
  detail->setBackTitle(contacts_people::signedInIsTeacher() ? navTitle() : classInfo_->className);
  pushOnHost(detail);
}

// Inside a host the host's navigation controller is used, so the new screen covers the host as
// well; otherwise the screen's own is taken. Without either nothing is pushed.
void ZQVMyClassesListDetailViewController::pushOnHost(const std::shared_ptr<ui::ViewController>& screen) {
  if (!screen) return;
  auto nav = parentNavi();
  if (!nav) nav = navigationController();
  if (nav) nav->pushViewController(screen, true);
}

// Asks first and sends only on confirmation. Button index 0 ends without a request; any other
// index invites for the whole class. The inner callback captures the weak pointer again, so a slow
// reply does not keep the screen alive.
void ZQVMyClassesListDetailViewController::rightItemAction() {
  track("OInvitation");
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  ZQVUIAlertView::showViewController(
      self<ZQVMyClassesListDetailViewController>(),
      [weak](long tag, long buttonIndex) {
        auto self = weak.lock();
        if (!self || tag != kInviteAlertTag || buttonIndex == 0) return;
        ZQVCommunicationAsyncBlockRequest::sharedInstance()->asyncFetchInviteMyClassMembersWithClassID(
            self->classInfo_->classId, [weak](const std::optional<sys::Error>& error) {
              auto self = weak.lock();
              if (!self) return;
              if (error) {
                self->showErr(&*error, "网络异常稍后重试");
              } else {
                self->showNotice("已发送邀请");
              }
            });
      },
      kInviteAlertTag, "一键邀请", "取消",
      "确定邀请 " + classInfo_->className + " 所有未安装\n \"岚舟网APP\" 的老师和家长",
      std::vector<std::string>{"确定"});
}

// Rebuilds a member from the row's JSON to read its fields. A valid mobile number is required
// before inviting, although the invitation itself is addressed by user id.
void ZQVMyClassesListDetailViewController::inviteBtnClick(const sys::Json& row) {
  track("NLInvitation");
  auto member = ZQVClassMemberModel::memberWithClassMembers(row, "0");
  if (!ZQVObjectUtil::isValidString(member->mobile)) {
    showNotice("该用户没有关联手机号码，不能邀请");
    return;
  }
  contacts_people::inviteToInstall(self<ZQVMyClassesListDetailViewController>(), member->userID, true);
}

// The stored number has to pass personNumber first, and the composer gets the value it returns,
// not the raw text. The message is chosen by the member's type.
void ZQVMyClassesListDetailViewController::sendSMS(const ZQVClassMember& member) {
  auto number = kits::Telephony::personNumber(member.mobile);
  if (!number) {
    showNotice("该成员电话号码无效");
    return;
  }
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  ChatSendHelper::sendSMS(ChatSendHelper::addFeiendMsgWithClassUserType(member.userType), {*number},
                          self<ZQVMyClassesListDetailViewController>(), [weak](kits::ComposeResult result) {
                            if (auto self = weak.lock()) self->messageComposeViewControllerDidFinishWithResult(result);
                          });
}

void ZQVMyClassesListDetailViewController::messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result) {
  showNotice(smsResultText(result));
}

void ZQVMyClassesListDetailViewController::classChatAction() {
  track("GroupChat");
  // Checked again although the button exists only with a group id, because an empty one would open
  // a chat with no group behind it.
  if (!ZQVObjectUtil::isValidString(classInfo_->imGroupId)) return;
  auto me = signedIn();
  ChatToOpen chat;
  chat.kind = ChatToOpen::Kind::Group;
  chat.chatter = classInfo_->imGroupId;
  chat.chatTitle = classInfo_->className;
  // The sender's name is worked out for this class, from the signed-in user and the class id.
  chat.fromName = ZQVUserInfoModel::getFromConversationNameWithBaseUser(me.get(), nullptr, classInfo_->classId);
  chat.classId = classInfo_->classId;
  chat.className = classInfo_->className;
  const auto& make = groupsHooks().chatViewController;
  // The chat screen comes from a hook that may be unset. An unset hook, or one that returns null,
  // ends the action with nothing pushed.
  auto screen = make ? make(chat) : nullptr;
  if (!screen) return;
  pushOnHost(screen);
  if (auto base = std::dynamic_pointer_cast<BaseViewController>(screen)) base->setStatusWithUIStatusBarStyleLightContent();
}

// The seconds are a delay before the pop, not the length of its animation; if the screen is freed
// in the meantime, nothing is popped.
void ZQVMyClassesListDetailViewController::popViewControllerAnimatedDuration(double seconds) {
  std::weak_ptr<ZQVMyClassesListDetailViewController> weak = self<ZQVMyClassesListDetailViewController>();
  sys::MainLoop::shared().postDelayed(seconds, [weak] {
    if (auto self = weak.lock()) self->popViewController();
  });
}

// Uses the screen's own navigation controller only, unlike pushOnHost, and does nothing when there
// is none.
void ZQVMyClassesListDetailViewController::popViewController() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
