/*
 * Exercises the screens around a group's members: the list, the card, the name chooser and the
 * rule for who may remove whom. The fixture stores group 3002 and four members, and the scripted
 * member fetch brings none, so what the lists show comes from the member table. Tests that leave
 * the module, by opening a chat, sending an SMS or asking for friendship, install hooks that
 * record the call. Those hooks refer to local variables of the test and are kept globally, so each
 * such test clears them at its end.
 */
#include "GroupScreensFixture.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/screens/GroupRights.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewController.h"
#include "groups/screens/ZQVGroupMembersListVIewControllerWithChoose.h"
#include "groups/screens/ZQVModifyGroupNickNameViewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "groups/ZQVChatPersonModel.h"
#include "kits/MessageComposer.h"
#include "kits/Telephony.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

using sys::Json;

namespace {

// The nickname also serves as the real name, and the group is always 3002. Manager and owner flags
// are off unless asked for.
std::shared_ptr<ZQVChatGroupMember> groupMember(const std::string& id, const std::string& nick, const std::string& type,
                                           bool manager = false, bool master = false) {
  auto m = std::make_shared<ZQVChatGroupMember>();
  m->userId = id;
  m->groupId = "3002";
  m->realName = nick;
  m->groupNickName = nick;
  m->userType = type;
  m->isManager = manager;
  m->isMaster = master;
  m->isImUser = true;
  // Has a dash and a space, so a test can tell a number passed on as stored from one reduced for
  // dialing.
  m->mobile = "139-0000 0009";
  return m;
}

// The chats the screens open from now on, through the hook the app fills.
void recordChatsOpened(std::vector<ChatToOpen>& chats) {
  // Replaces the whole set of hooks, so any other hook is empty afterwards. The vector is captured
  // by reference and must outlive the hooks: the caller clears them before it goes out of scope.
  GroupsHooks hooks;
  hooks.chatViewController = [&chats](const ChatToOpen& chat) {
    chats.push_back(chat);
    // Hands back an empty screen, so the caller has something to show in place of a chat.
    return std::make_shared<ui::ViewController>();
  };
  setGroupsHooks(hooks);
}

// Collects each chosen name, so a test sees both the value and how often the delegate was called.
struct ChosenNames : ZQVGroupMembersListVIewControllerWithChooseDelegate {
  std::vector<std::string> names;
  void selectNameWithAt(const std::string& name) override { names.push_back(name); }
};

}  // namespace

class MemberScreens : public GroupScreensFixture {
 protected:
  MemberScreens() {
    // The signed-in user 20001 owns the group and is one of its two managers; 20010 is the other.
    group = ZQVChatGroupModel::initNSDictionary({{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家群"},
                                                 {"groupType", "9"}, {"userCount", "4"}, {"isMaster", "1"},
                                                 {"managers", {"20001", "20010"}}});
    ZQVChatGroupListDB::insertOrUpdateGroups({group});
    // Stored in neither letter nor role order, so the order seen on screen is the list's own work.
    ZQVChatGroupMemberDB::insertOrUpdateGroupMembers(
        {groupMember("20009", "李老师", "T"), groupMember("20001", "王芳", "G", true, true), groupMember("20010", "Zhang", "G", true),
         groupMember("20011", "陈红", "G")},
        "3002");
  }
  // The member list of the group, after its member fetch (answered without members).
  std::shared_ptr<ZQVGroupMembersListVIewController> openList() {
    // An answer with null data succeeds but brings no members, and the four stored ones stay
    // listed.
    service.reply("/05/13", {{"result", "1"}, {"msg", ""}, {"data", nullptr}});
    showNavigation();
    auto list = ZQVGroupMembersListVIewController::initWithGroup(group);
    push(list);
    env.advance(1);
    env.runUntilIdle();
    return list;
  }
  std::shared_ptr<ZQVChatGroupModel> group;
};

TEST_F(MemberScreens, TheListShowsTeachersFirstThenLettersAndOpensCards) {
  auto list = openList();
  // 李老师 goes under 老师 because of the type T and not under L. The others follow by initial: 陈 under
  // C, 王 under W, Zhang under Z.
  EXPECT_EQ(list->allKeysArray(), (std::vector<std::string>{"老师", "C", "W", "Z"}));
  const auto index = list->tableview()->sectionIndexTitles();
  // The index is longer than the four sections, so it is not built from the sections alone.
  ASSERT_EQ(index.size(), 29u);
  EXPECT_EQ(index.front(), ui::TableView::kIndexSearch) << "the platform's search symbol heads the index";
  EXPECT_EQ(index[1], "★");
  EXPECT_EQ(service.requestsTo("/05/13").size(), 1u);
  screenshot("group-members");

  // The own row opens the profile, another member's the card.
  struct Case {
    ui::IndexPath path;
    // Section 2 is W, holding 王芳, who is the signed-in user 20001. Section 3 is Z, holding Zhang.
    bool profile;
  } cases[] = {{{2, 0}, true}, {{3, 0}, false}};
  for (const auto& c : cases) {
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), c.path);
    env.runUntilIdle();
    if (c.profile) EXPECT_TRUE(std::dynamic_pointer_cast<ZQVUserInformationViewController>(top()));
    else EXPECT_TRUE(std::dynamic_pointer_cast<ZQVChatGroupCardViewController>(top()));
    navigation->popToViewController(list, false);
    env.runUntilIdle();
  }
}

TEST_F(MemberScreens, SearchShowsOnlyTheLatestTextsMatches) {
  auto list = openList();
  // The second text arrives before the first search is drained. 王 would match 王芳, but only Zhang,
  // found by the lower-case "zh", may remain in the results.
  list->searchBarTextDidChange(*list->searchBar(), "王");
  list->searchBarTextDidChange(*list->searchBar(), "zh");
  env.runUntilIdle();
  const auto& results = list->searchController()->resultsSource();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["userId"], "20010");
}

TEST_F(MemberScreens, RemovalRights) {
  // The signed-in user 20001 owns the group and manages it.
  ZQVChatGroupModel owned = *group;
  // The copies differ only in rights. managed still lists 20001 as a manager but is no longer
  // owned; plain lists only 20010.
  ZQVChatGroupModel managed = *group;
  managed.isMaster = false;
  ZQVChatGroupModel plain = *group;
  plain.isMaster = false;
  plain.managers = {"20010"};
  plain.isManager = false;
  // The owner flag stays false even for the owner's rows, so ownership must come from the group's
  // isMaster and not from this record.
  auto own = groupMember("20001", "王芳", "G", true);
  auto ownPlain = groupMember("20001", "王芳", "G", false);
  // The owner may remove members and managers, and a manager only plain members. The owner as
  // target and the user himself are refused even to someone who could remove others.
  struct Case {
    const char* name;
    const ZQVChatGroupModel* group;
    std::shared_ptr<ZQVChatGroupMember> mine;
    std::shared_ptr<ZQVChatGroupMember> target;
    bool allowed;
  } cases[] = {
      {"owner removes a member", &owned, own, groupMember("20011", "陈红", "G"), true},
      {"owner removes a manager", &owned, own, groupMember("20010", "Zhang", "G", true), true},
      {"manager removes a member", &managed, own, groupMember("20011", "陈红", "G"), true},
      {"manager removes a manager", &managed, own, groupMember("20010", "Zhang", "G", true), false},
      {"nobody removes the owner", &managed, own, groupMember("20012", "主人", "G", true, true), false},
      {"nobody removes himself", &owned, own, groupMember("20001", "王芳", "G"), false},
      {"a member removes nobody", &plain, ownPlain, groupMember("20011", "陈红", "G"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GroupRights::mayRemove(*c.group, c.mine.get(), *c.target), c.allowed) << c.name;
  }
}

TEST_F(MemberScreens, TheCardOffersRemovalOnlyWhereAllowedAndRemoves) {
  service.reply("/05/18", {{"result", "1"}, {"msg", ""}});
  service.reply("/05/1", {{"result", "1"}, {"msg", ""}, {"data", Json::array({{{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家群"}}})}});
  showNavigation();
  auto groupList = std::make_shared<ZQVGroupListViewController>();
  service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", Json::array()}});
  push(groupList);
  // The menu needs both the switch and the right: 20011 has it with the switch on and not with it
  // off, and the own card lacks it even with the switch on.
  struct Case {
    std::string userId;
    bool kill;
    bool menu;
  } cases[] = {{"20011", true, true}, {"20011", false, false}, {"20001", true, false}};
  for (const auto& c : cases) {
    // The member is loaded from the table, so the card starts from the stored record.
    auto card = ZQVChatGroupCardViewController::initWithZQVGroupMember(
        ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(c.userId, "3002"));
    card->setHaveKillMemberAction(c.kill);
    push(card);
    EXPECT_EQ(card->moreButton() != nullptr, c.menu) << c.userId << " " << c.kill;
    EXPECT_EQ(card->contactBar() != nullptr, c.userId != "20001") << "no bar on the own card";
    if (card->contactBar()) expectCardBarButtons(*card->contactBar());
    navigation->popToViewController(groupList, false);
    env.runUntilIdle();
  }
  auto card = ZQVChatGroupCardViewController::initWithZQVGroupMember(
      ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20011", "3002"));
  push(card);
  screenshot("group-member-card");
  // Removal takes three steps: the menu, its entry, then a confirmation. The request is expected
  // only after 确定.
  card->rightItemAction();
  ASSERT_TRUE(card->memberMenu());
  EXPECT_EQ(card->memberMenu()->buttonTitleAtIndex(0), "移出群组");
  env.tap(*env.findByText("移出群组"));
  env.runUntilIdle();
  // Ensures that the confirmation is open before 确定 is looked up and tapped.
  ASSERT_TRUE(shows("移出成员"));
  env.tap(*env.findByText("确定"));
  env.advance(1);
  env.runUntilIdle();
  ASSERT_EQ(service.requestsTo("/05/18").size(), 1u);
  // userId is the one who removes, delUserId the one removed.
  EXPECT_EQ(service.requestsTo("/05/18")[0].params, (Json{{"userId", "20001"}, {"groupId", "3002"}, {"delUserId", "20011"}}));
  // Success also deletes the member's row from the local table, so a list read from there no
  // longer shows the person.
  EXPECT_FALSE(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20011", "3002"));
  EXPECT_EQ(top(), groupList) << "back to the group list";
}

// "发消息" on a member card: a chat in the class of the message the card was opened from, unless a
// teacher writes to a teacher; a plain chat for a card from the member list.
TEST_F(MemberScreens, TheCardsMessageOpensTheChatOfWhereTheCardCameFrom) {
  // Declared before the hook that refers to it; the hook is cleared on the last line, while the
  // vector still exists.
  std::vector<ChatToOpen> chats;
  recordChatsOpened(chats);
  const std::string avatar = "http://pic.example/20015.png";
  const Json classContext = {{"classId", "7001"}, {"className", "3班"}, {"fromSubTitle", "3班 家长"},
                             {"toSubTitle", "3班 班主任"}};
  Json parentInClass = parent();
  // Gives the parent's first child the class 7001 that classContext names, so the context and the
  // parent's own data agree.
  parentInClass["genearChilds"][0]["classes"] = Json::array({{{"classId", "7001"}, {"className", "3班"}}});
  const Json teacher = {{"userId", "20002"}, {"realName", "赵"}, {"userType", "T"}, {"isImUser", "1"}};
  using Kind = ChatToOpen::Kind;
  // The expected chat is written out in full. For the teacher with the real name 赵 a class chat
  // carries 赵老师 as the sender. A missing classId and an empty one both lead to a plain chat, even
  // when a class name is present.
  struct Case {
    const char* name;
    Json user;
    std::string memberName;
    Json otherInfo;
    ChatToOpen chat;
  } const cases[] = {
      {"from the member list", parentInClass, "周老师", Json::object(), personChat("20015", "周老师", avatar)},
      {"a parent from a class chat", parentInClass, "周老师", classContext,
       {Kind::Class, "20015", "周老师", "周老师", avatar, "王小明其他", "7001", "3班", "3班 家长", "3班 班主任"}},
      {"a teacher to a teacher", teacher, "周老师", classContext, personChat("20015", "周老师", avatar)},
      {"a teacher to a parent", teacher, "王小明妈妈", classContext,
       {Kind::Class, "20015", "王小明妈妈", "王小明妈妈", avatar, "赵老师", "7001", "3班", "3班 家长", "3班 班主任"}},
      {"a context without a class", parentInClass, "王小明妈妈", {{"className", "3班"}, {"fromSubTitle", "3班 家长"}},
       personChat("20015", "王小明妈妈", avatar)},
      {"a context with an empty class", parentInClass, "王小明妈妈", {{"classId", ""}, {"className", "3班"}},
       personChat("20015", "王小明妈妈", avatar)},
  };
  showNavigation();
  for (const auto& c : cases) {
    signIn(c.user);
    // Every member here has type T, so the two teacher cases differ only in the name: 周老师 gives a
    // plain chat and 王小明妈妈 a class chat. The decision therefore rests on the name and not on this
    // type.
    auto member = groupMember("20015", c.memberName, "T");
    member->avatar = avatar;
    member->otherInfo = c.otherInfo;
    auto card = ZQVChatGroupCardViewController::initWithZQVGroupMember(member);
    push(card);
    // Cleared after the push, so only the tap on 发消息 can account for an entry.
    chats.clear();
    ASSERT_TRUE(shows("发消息")) << c.name;
    env.tap(*env.findByText("发消息"));
    env.runUntilIdle();
    EXPECT_EQ(chats, std::vector<ChatToOpen>{c.chat}) << c.name;
    navigation->popToRootViewControllerAnimated(false);
    env.advance(ui::ViewController::kTransitionDuration);  // what the card opened has slid in
  }
  setGroupsHooks({});
}

// A card opened without a valid name reads the member again from the group's table; the stored
// record is the card's member from then on, the whole of it: its name, and no class of a chat.
TEST_F(MemberScreens, ACardWithoutANameTakesTheStoredRecordWhole) {
  std::vector<ChatToOpen> chats;
  recordChatsOpened(chats);
  Json parentInClass = parent();
  parentInClass["genearChilds"][0]["classes"] = Json::array({{{"classId", "7001"}, {"className", "3班"}}});
  signIn(parentInClass);
  showNavigation();
  // 20009 is in the table as 李老师, so the empty name has a stored record to fall back on.
  auto member = groupMember("20009", "", "T");
  member->avatar = "http://pic.example/old.png";
  // The class is one of the parent's own, so if this context survived the reload, the message
  // would open a class chat instead of the plain one expected below.
  member->otherInfo = {{"classId", "7001"}, {"className", "3班"}};
  push(ZQVChatGroupCardViewController::initWithZQVGroupMember(member));
  EXPECT_TRUE(shows("李老师"));
  env.tap(*env.findByText("发消息"));
  env.runUntilIdle();
  // The empty avatar shows that the old picture was dropped along with the context, not merged
  // into the stored record.
  EXPECT_EQ(chats, std::vector<ChatToOpen>{personChat("20009", "李老师", "")});
  navigation->popToRootViewControllerAnimated(false);
  env.advance(ui::ViewController::kTransitionDuration);
  setGroupsHooks({});
}

// A friend request from a member card goes through the chat sender, which answers on the card.
TEST_F(MemberScreens, TheCardsFriendRequestGoesThroughTheChatSender) {
  std::vector<std::string> requests;
  std::shared_ptr<ui::ViewController> shownOn;
  GroupsHooks hooks;
  hooks.addFriendWithUserID = [&](const std::string& userId, const std::string& message,
                                  const std::shared_ptr<ui::ViewController>& screen) {
    // Joins the id and the message, so one comparison covers both. "20011|" means that the message
    // was empty.
    requests.push_back(userId + "|" + message);
    shownOn = screen;
    return true;
  };
  setGroupsHooks(hooks);
  auto card = ZQVChatGroupCardViewController::initWithZQVGroupMember(groupMember("20011", "陈红", "G"));
  push(card);
  // The card's layout has no "加好友"; a control bound to the card's contact action with tag 3.
  auto addFriend = std::make_shared<ui::Button>();
  addFriend->setTag(3);
  // Calls the action directly, with the tag alone telling it which contact action is meant.
  card->contactAction(*addFriend);
  env.runUntilIdle();
  EXPECT_EQ(requests, std::vector<std::string>{"20011|"});
  EXPECT_EQ(shownOn, card);
  setGroupsHooks({});
}

TEST_F(MemberScreens, CallsDialOnlyDialableCharacters) {
  // Records the opened URLs instead of dialing. It is installed as the shared telephony and has to
  // be taken out again at the end.
  auto telephone = std::make_shared<kits::LocalTelephony>();
  kits::Telephony::setShared(telephone);
  showNavigation();
  struct Case {
    // Digits and the plus sign stay and the rest is dropped: "+86 139;rm -rf" becomes tel:+86139.
    // A number with nothing left, such as 无, opens no URL and shows the hint.
    std::string mobile, dialed;
  } cases[] = {{"139-0000 0009", "tel:13900000009"}, {"+86 139;rm -rf", "tel:+86139"}, {"", ""}, {"无", ""}};
  for (const auto& c : cases) {
    auto m = groupMember("20099", "不在表中", "G");  // not in the member table: the card keeps this record
    m->mobile = c.mobile;
    auto card = ZQVChatGroupCardViewController::initWithZQVGroupMember(m);
    push(card);
    // The same telephony serves all cases and its list keeps growing, so each case compares with
    // the count before its own call.
    const auto before = telephone->openedURLs().size();
    card->call();
    env.runUntilIdle();
    const auto opened = telephone->openedURLs();
    if (c.dialed.empty()) {
      EXPECT_EQ(opened.size(), before) << c.mobile;
      EXPECT_TRUE(shows("该成员电话号码无效")) << c.mobile;
    } else {
      ASSERT_EQ(opened.size(), before + 1) << c.mobile;
      EXPECT_EQ(opened.back(), c.dialed);
    }
    // Lets the hint go, so the next invalid number has to raise its own.
    env.advance(4);
    env.runUntilIdle();
  }
  kits::Telephony::setShared(nullptr);
}

TEST_F(MemberScreens, TheOwnCardOpensTheNicknameEditor) {
  showNavigation();
  auto card = ZQVChatGroupCardViewController::initWithZQVGroupMember(
      ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20001", "3002"));
  push(card);
  // The same head button serves every card; on the card of the signed-in user it leads to the
  // nickname editor.
  card->headButtonClick();
  env.runUntilIdle();
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVModifyGroupNickNameViewController>(top()));
}

TEST_F(MemberScreens, TheChoiceHandsBackAValidName) {
  service.reply("/05/13", {{"result", "1"}, {"msg", ""}, {"data", nullptr}});
  showNavigation();
  auto chosen = std::make_shared<ChosenNames>();
  struct Case {
    ui::IndexPath path;
    std::vector<std::string> names;
  } cases[] = {{{0, 0}, {"李老师"}}, {{3, 0}, {"Zhang"}}};
  for (const auto& c : cases) {
    chosen->names.clear();
    auto choose = ZQVGroupMembersListVIewControllerWithChoose::initWithGroup(group);
    choose->setDelegate(chosen);
    // Presented in a navigation controller of its own, so choosing a name has to close the whole
    // presentation, which is checked at the end of the case.
    auto presented = std::make_shared<ui::NavigationController>(choose);
    navigation->presentViewController(presented, false);
    env.advance(1);
    env.runUntilIdle();
    EXPECT_TRUE(shows("选择群成员"));
    EXPECT_EQ(choose->tableview()->sectionIndexTitles().front(), ui::TableView::kIndexSearch);
    choose->tableViewDidSelectRowAtIndexPath(*choose->tableview(), c.path);
    env.advance(1);
    env.runUntilIdle();
    // Comparing the whole vector also shows that the delegate was called once per choice.
    EXPECT_EQ(chosen->names, c.names);
    EXPECT_FALSE(navigation->presentedViewController()) << "closed";
  }
  auto choose = ZQVGroupMembersListVIewControllerWithChoose::initWithGroup(group);
  chosen->names.clear();
  choose->setDelegate(chosen);
  // The text "(null)" counts as no name, just like the empty one, and neither reaches the
  // delegate.
  choose->delegateActionWithUserName("(null)");
  choose->delegateActionWithUserName("");
  EXPECT_TRUE(chosen->names.empty());
}

// The member list's own invitations and messages: an SMS with the text for the member's kind and
// the composer's outcome, a chat with a friend or else the card, and a delayed pop.
TEST_F(MemberScreens, InvitationsMessagesAndTheDelayedPop) {
  struct Sent {
    std::string mobile, userType;
  };
  std::vector<Sent> sent;
  // Captured by reference, so the loop below can change the outcome for each send without
  // installing the hook again.
  kits::ComposeResult result = kits::ComposeResult::Sent;
  std::vector<ChatToOpen> chats;
  GroupsHooks hooks;
  hooks.sendSMSWithUserType = [&](const std::string& mobile, const std::string& userType,
                                  const std::shared_ptr<ui::ViewController>&, std::function<void(kits::ComposeResult)> done) {
    sent.push_back({mobile, userType});
    // Reports the outcome at once, within the send; the callback may be empty and is checked
    // first.
    if (done) done(result);
  };
  hooks.chatViewController = [&](const ChatToOpen& chat) {
    chats.push_back(chat);
    return std::make_shared<ui::ViewController>();
  };
  setGroupsHooks(hooks);
  auto list = openList();
  EXPECT_EQ(list->sectionDic().size(), 26u);
  EXPECT_TRUE(list->sectionDic().at("A").empty());
  EXPECT_TRUE(list->sectionDic().at("Z").empty());

  // Each outcome of the composer has its own hint, and the four seconds let one go before the next
  // is looked for.
  for (const auto& c : kComposeOutcomes) {
    result = c.result;
    list->sendSMS(*groupMember("20009", "李老师", "T"));
    env.runUntilIdle();
    EXPECT_TRUE(shows(c.hint)) << c.hint;
    env.advance(4);
    env.runUntilIdle();
  }
  ASSERT_EQ(sent.size(), 3u);
  // The number goes to the SMS hook as stored, with dash and space; it is not reduced as it is for
  // a call.
  EXPECT_EQ(sent[0].mobile, "139-0000 0009");
  EXPECT_EQ(sent[0].userType, "T");

  // 陈红 is a friend: a chat. Zhang is not: the card.
  auto friendRecord = std::make_shared<ZQVChatPersonModel>();
  friendRecord->userId = "20011";
  friendRecord->realName = "陈红";
  friendRecord->isImUser = "1";
  friendRecord->statusWithMe = "1";
  friendRecord->isFromFriendList = "1";
  // Stored before sendMsg is called, since the friendship is found by looking in the contact
  // table.
  ZQVChatContactDB::insertOrUpdatePersons({friendRecord});
  auto chen = groupMember("20011", "陈红", "G");
  // Set only on the member and not on the friend record, so the picture in the opened chat must
  // come from the member.
  chen->avatar = "http://pic.example/20011.png";
  list->sendMsg(chen);
  env.runUntilIdle();
  EXPECT_EQ(chats, (std::vector<ChatToOpen>{
                       personChat("20011", "陈红", "http://pic.example/20011.png")}));
  // Back to the list, so the card found on top afterwards can only come from the second message.
  navigation->popToViewController(list, false);
  list->sendMsg(groupMember("20010", "Zhang", "G"));
  env.runUntilIdle();
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVChatGroupCardViewController>(top()));
  navigation->popToViewController(list, false);
  env.runUntilIdle();

  list->popViewControllerAnimatedDuration(0.5);
  // The delay is 0.5 s: after 0.4 s the list must still be on top, and after 0.6 s the pop is due.
  // The further second leaves time for the transition.
  env.advance(0.4);
  EXPECT_EQ(top(), list);
  env.advance(0.2);
  env.advance(1);
  env.runUntilIdle();
  EXPECT_NE(top(), list);
  setGroupsHooks({});
}
