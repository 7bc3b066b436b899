/*
 * Drives the chat contacts screen and its cells against the contact table and the fake service.
 * Friends are either put in the table before the screen opens or fetched by the screen when the
 * table is empty. Hooks stand in for the neighbouring screens and record what was opened and which
 * events were reported. Taps, index touches and searches are mostly made by calling the screen's
 * own handlers, after which the loop has to run before the result is read. Table section 0 holds
 * the fixed entries, so a friend section's number is its title's position plus one.
 */
#include <atomic>
#include <memory>

#include "GroupScreensFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "contacts/ZQVOtherInfoCell.h"
#include "foundation/BaseViewController.h"
#include "foundation/HeadView.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVChatContactViewController.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "groups/screens/ZQVContactCell.h"
#include "groups/screens/ZQVAddressListViewController.h"
#include "support/core/BeforeTheReply.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"

using sys::Json;

// Friends stored in the contact table, as the friend list leaves them.
inline void storeFriends(const std::vector<std::tuple<std::string, std::string, std::string>>& friends) {
  // Adds to what is stored and does not replace the list: friends from an earlier call stay until
  // they are deleted.
  ZQVChatContactDB::Persons persons;
  for (const auto& [userId, name, userType] : friends) {
    auto person = std::make_shared<ZQVChatPersonModel>();
    person->userId = userId;
    person->realName = name;
    person->userType = userType;
    person->isImUser = "1";
    person->isFromFriendList = "1";
    persons.push_back(person);
  }
  ZQVChatContactDB::insertOrUpdatePersons(persons);
}

// The chat contacts screen: its sections, the daily fetch, the entries and the search.
class ChatContacts : public GroupScreensFixture {
 protected:
  ChatContacts() {
    GroupsHooks hooks;
    hooks.analyticsEvent = [this](const std::string& event) { events.push_back(event); };
    hooks.classAddressListViewController = [this]() -> std::shared_ptr<ui::ViewController> {
      opened.push_back("classes");
      return std::make_shared<BaseViewController>();
    };
    hooks.classAddressMemberListViewController =
        [this](const std::shared_ptr<ZQVClassInfoModel>& c) -> std::shared_ptr<ui::ViewController> {
      opened.push_back("members " + c->classId);
      return std::make_shared<BaseViewController>();
    };
    hooks.contactsFromMobileViewController = [this]() -> std::shared_ptr<ui::ViewController> {
      opened.push_back("phone");
      return std::make_shared<BaseViewController>();
    };
    setGroupsHooks(hooks);
  }
  // The installed lambdas capture this fixture, so they have to be taken out before it goes away.
  ~ChatContacts() override { setGroupsHooks({}); }

  // The table must be prepared before this call, since it decides whether the screen fetches. Half
  // a second passes and the loop is drained, so the caller gets a settled screen.
  std::shared_ptr<ZQVChatContactViewController> open() {
    showNavigation();
    auto screen = std::make_shared<ZQVChatContactViewController>();
    push(screen);
    env.advance(0.5);
    env.runUntilIdle();
    return screen;
  }
  static std::vector<std::string> titles(const ZQVChatContactViewController& screen) { return screen.allKeysArray(); }
  // Needs a signed-in user with at least one child, as it changes the first one. Ids count up from
  // 7001, so a count of 2 gives 7001 and 7002, and 0 leaves the child without classes.
  void setChildClasses(int count) {
    auto child = ZQVUserInformation::loginUser()->genearChilds.front();
    child->status = 1;
    child->classes.clear();
    for (int i = 0; i < count; ++i) {
      auto c = std::make_shared<ZQVClassInfoModel>();
      c->classId = std::to_string(7001 + i);
      child->classes.push_back(c);
    }
  }

  std::vector<std::string> events, opened;
};

TEST_F(ChatContacts, FriendsComeInSectionsTeachersFirstAfterTheTwoEntries) {
  storeFriends({{"20015", "周妈妈", "G"}, {"20016", "Amy", "G"}, {"20017", "123", "G"}, {"20009", "李老师", "T"}});
  auto screen = open();
  EXPECT_EQ(service.requestsTo("/06/1").size(), 0u) << "a list stored today is not fetched again";
  // The teacher stands under "老师" because of the type "T", so there is no "L" section for 李. 周 is
  // filed under its Latin initial Z, and a name that starts with a digit goes to "#", after the
  // letters.
  EXPECT_EQ(titles(*screen), (std::vector<std::string>{"老师", "A", "Z", "#"}));
  auto table = screen->tableview();
  // Four titles plus the section of fixed entries.
  ASSERT_EQ(table->numberOfSections(), 5);
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  EXPECT_EQ(table->numberOfRowsInSection(1), 1);
  EXPECT_TRUE(shows("校通讯录"));
  EXPECT_TRUE(shows("班级通讯录"));
  EXPECT_TRUE(shows("群聊"));
  EXPECT_TRUE(shows("李老师"));
  EXPECT_TRUE(shows("(1)"));
  auto image = screenshot("chat-contacts");
  EXPECT_FALSE(test::UiEnvironment::showsPlaceholder(image));

  // Both changes are made while the screen is open. It has to follow the table by itself once the
  // loop runs: the teachers' count drops to 0, and the friends not named here keep their sections.
  storeFriends({{"20015", "周妈妈", "G"}});
  ZQVChatContactDB::deletePerson("20009");
  env.runUntilIdle();
  EXPECT_EQ(titles(*screen), (std::vector<std::string>{"老师", "A", "Z", "#"}));
  EXPECT_EQ(titles(*screen).front(), "老师") << "the teachers' section stays without a teacher";
  // Tag 1 is the title and tag 2 the count. The entries' section 0 has no header, and section 5
  // lies one past the last valid number, 4; both must give null.
  auto header = ZQVContactCell::viewForHeaderInSection(1, screen->dataSource());
  ASSERT_TRUE(header);
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->viewWithTag(1))->text(), "老师");
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->viewWithTag(2))->text(), "(0)");
  EXPECT_FALSE(ZQVContactCell::viewForHeaderInSection(0, screen->dataSource()));
  EXPECT_FALSE(ZQVContactCell::viewForHeaderInSection(5, screen->dataSource()));
}

TEST_F(ChatContacts, TheFriendListIsFetchedWhenNoneIsStored) {
  struct Case {
    const char* what;
    fake::Reply reply;
    bool emptyState;
    std::string notice;
  };
  const Case cases[] = {
      {"friends", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", Json::array({{{"userId", "20009"}, {"realName", "李老师"}, {"userType", "T"}, {"isImUser", "1"}}})}}),
       false, ""},
      {"no friends", fake::Reply::json({{"result", "1"}, {"msg", "暂无好友"}, {"data", Json::array()}}), true, "暂无好友"},
      {"no friends, no message", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", Json::array()}}), true, ""},
      {"refused", fake::Reply::json({{"result", "0"}, {"msg", "请稍后再试"}}), true, "请稍后再试"},
      {"unreachable", fake::Reply::withStatus(500), true, "网络异常稍后重试"},
  };
  for (const auto& c : cases) {
    // A stored list suppresses the fetch, and the first case stores a friend, so the table has to
    // be emptied before each round.
    ZQVChatContactDB::deleteAllPersons();
    service.clearLog();
    auto screen = std::make_shared<ZQVChatContactViewController>();
    // What the screen shows while the fetch is on its way, seen on the main loop before the reply.
    struct Seen {
      // Atomic because the service's handler and the main loop each write one of them. stepRan
      // tells a wait that was not shown from a check that did not run.
      std::atomic<bool> stepRan = false, waitShown = false;
    };
    auto seen = std::make_shared<Seen>();
    // The handler stays registered after this round, so it shares ownership of the flags and
    // copies the reply. It holds the screen weakly, so as not to keep it alive; a screen already
    // gone counts as showing no wait.
    service.handle("/06/1", [seen, weak = std::weak_ptr(screen), reply = c.reply](const fake::Request&) {
      seen->stepRan = test::onTheMainLoopBeforeTheReply([seen, weak] {
        const auto shown = weak.lock();
        seen->waitShown = shown && shown->HUD() && shown->HUD()->isShowing();
      });
      return reply;
    });
    showNavigation();
    push(screen);
    env.advance(0.3);
    env.runUntilIdle();
    ASSERT_TRUE(seen->stepRan) << c.what;
    EXPECT_TRUE(seen->waitShown) << c.what << ": the wait shows while the list loads";
    // The extra second gives the wait time to leave the screen before its absence is checked.
    env.advance(1);
    env.runUntilIdle();
    EXPECT_FALSE(screen->HUD() && screen->HUD()->isShowing()) << c.what << ": the answer ends the wait";
    EXPECT_EQ(service.requestsTo("/06/1").size(), 1u) << c.what;
    EXPECT_EQ(shows("当前没有联系人"), c.emptyState) << c.what;
    EXPECT_TRUE(shows("群聊")) << c.what;
    // Looks for all three texts in every case, so a wrong notice fails as well as a missing one.
    // With an empty expected notice none of them may show.
    for (const char* notice : {"暂无好友", "请稍后再试", "网络异常稍后重试"})
      EXPECT_EQ(shows(notice), c.notice == notice) << c.what << ": " << notice;
    if (c.notice == "暂无好友") screenshot("chat-contacts-empty");
    // Lets the notice run out, so that it cannot be found on screen in the next round, which may
    // expect a different one or none.
    env.advance(4);
    env.runUntilIdle();
  }
}

// With no friends, what the fetch has to say (the service's message, or the hint when the service
// is out of reach) shows together with the empty state under the fixed entries, one clear of the
// other, on every phone.
class EmptyChatContacts : public GroupScreensFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  // The parameter names the device profile. The lookup result is dereferenced directly, so a name
  // added to the suite must exist among the profiles.
  EmptyChatContacts() : GroupScreensFixture(*sys::DeviceProfile::find(GetParam())) {}
};

TEST_P(EmptyChatContacts, TheFetchsMessageAndTheEmptyStateCanBothBeRead) {
  struct Case {
    const char* what;
    fake::Reply reply;
    std::string message;
  };
  const Case cases[] = {
      {"no friends", fake::Reply::json({{"result", "1"}, {"msg", "暂无好友，快去添加好友吧"}, {"data", Json::array()}}),
       "暂无好友，快去添加好友吧"},
      {"refused", fake::Reply::json({{"result", "0"}, {"msg", "请稍后再试"}}), "请稍后再试"},
      {"unreachable", fake::Reply::withStatus(500), "网络异常稍后重试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZQVChatContactDB::deleteAllPersons();
    service.reply("/06/1", c.reply);
    showNavigation();
    push(std::make_shared<ZQVChatContactViewController>());
    // The wait is kept short so that the message is still on screen together with the empty state
    // when both are measured.
    env.advance(0.5);
    env.runUntilIdle();
    const auto message = env.findByText(c.message);
    const auto empty = env.findByText("当前没有联系人");
    const auto entry = env.findByText("群聊");
    // Stops here if a text is missing, as the frames below are read through these pointers.
    ASSERT_TRUE(message && empty && entry);
    const ui::Rect said = test::UiEnvironment::frameInWindow(*message);
    const ui::Rect emptyText = test::UiEnvironment::frameInWindow(*empty);
    const ui::Rect screen = env.window().bounds();
    EXPECT_FALSE(said.intersects(emptyText)) << said.y() << "-" << said.maxY() << " over " << emptyText.y() << "-"
                                             << emptyText.maxY();
    // The far corner is taken one point inwards, so a text ending exactly at the edge still counts
    // as inside: on a screen 320 wide, a maxX of 320 is tested at 319.
    EXPECT_TRUE(screen.contains(said.origin) && screen.contains({said.maxX() - 1, said.maxY() - 1}));
    EXPECT_TRUE(screen.contains(emptyText.origin) && screen.contains({emptyText.maxX() - 1, emptyText.maxY() - 1}));
    // The entries' rows stand over the empty state: its text stays below them.
    EXPECT_GE(emptyText.y(), test::UiEnvironment::frameInWindow(*entry).maxY());
    // The phone's name is part of the file name, so the pictures of the different phones do not
    // overwrite one another.
    if (c.what == std::string("no friends")) screenshot(std::string("chat-contacts-empty-") + GetParam());
    env.advance(4);
    env.runUntilIdle();
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, EmptyChatContacts, ::testing::Values("iphone6", "iphone5", "iphone6plus", "iphone4"));

TEST_F(ChatContacts, EntriesAndFriendsOpenTheirScreens) {
  storeFriends({{"20009", "李老师", "T"}, {"20015", "周妈妈", "G"}});
  auto screen = open();
  auto table = screen->tableview();
  struct Case {
    int classes;
    std::string screen;
    std::vector<std::string> events;
  };
  // With exactly one class the class list is skipped: its members open directly and a second event
  // is reported. Two classes need a choice, and none also leads to the list.
  const Case cases[] = {
      {1, "members 7001", {"ClassContacts", "Classes"}},
      {2, "classes", {"ClassContacts"}},
      {0, "classes", {"ClassContacts"}},
  };
  for (const auto& c : cases) {
    // Changed while the same screen stays open, so the number of classes has to be read at the
    // moment of the tap.
    setChildClasses(c.classes);
    events.clear();
    opened.clear();
    screen->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
    env.runUntilIdle();
    EXPECT_EQ(opened, std::vector<std::string>{c.screen}) << c.classes;
    EXPECT_EQ(events, c.events) << c.classes;
    // Back to the contacts screen, so that the next tap does not start from the screen just
    // opened.
    navigation->popToViewController(screen, false);
    env.runUntilIdle();
  }
  events.clear();
  screen->tableViewDidSelectRowAtIndexPath(*table, {0, 1});
  env.runUntilIdle();
  // "群聊" opens the group list as the contacts' own subclass.
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVAddressListViewController>(top()));
  EXPECT_EQ(events, std::vector<std::string>{"GroupChat"});
  navigation->popToViewController(screen, false);
  env.runUntilIdle();

  events.clear();
  // Section 1 is "老师", so this row is 李老师.
  screen->tableViewDidSelectRowAtIndexPath(*table, {1, 0});
  env.runUntilIdle();
  auto card = std::dynamic_pointer_cast<ZQVContactCardViewController>(top());
  ASSERT_TRUE(card);
  EXPECT_EQ(events, std::vector<std::string>{"Friends"});
  navigation->popToViewController(screen, false);
  env.runUntilIdle();

  // The loop must not run between the deletion and the tap, or the screen would reload and the row
  // would be gone. As it is, the tap hits the last section, Z, whose friend can no longer be
  // looked up, and no screen may open.
  ZQVChatContactDB::deletePerson("20015");  // gone from the table, still in the list shown
  const auto shown = top();
  screen->tableViewDidSelectRowAtIndexPath(*table, {screen->tableview()->numberOfSections() - 1, 0});
  env.runUntilIdle();
  EXPECT_EQ(top(), shown);

  screen->rightItemAction();
  env.runUntilIdle();
  EXPECT_EQ(opened.back(), "phone");
  EXPECT_EQ(events.back(), "AddFriends");
}

// What the screen offers besides its own taps: an SMS invitation that says how the composer closed,
// and a chat with a friend.
TEST_F(ChatContacts, AnInvitationSaysWhetherItWentAndAChatCarriesTheFriend) {
  std::vector<std::string> sent;
  // Captured by reference below, so setting it in the loop decides how the next composer closes.
  kits::ComposeResult composed = kits::ComposeResult::Sent;
  std::vector<ChatToOpen> chats;
  // Starts from the hooks already installed, so the fixture's recorders stay in place and just the
  // two set here change.
  GroupsHooks hooks = groupsHooks();
  hooks.sendSMSWithUserType = [&](const std::string& mobile, const std::string& userType,
                                  const std::shared_ptr<ui::ViewController>&,
                                  std::function<void(kits::ComposeResult)> finished) {
    sent.push_back(mobile + " " + userType);
    if (finished) finished(composed);
  };
  hooks.chatViewController = [&](const ChatToOpen& chat) {
    chats.push_back(chat);
    return std::make_shared<BaseViewController>();
  };
  setGroupsHooks(hooks);
  auto screen = open();
  ZQVChatPersonModel person;
  person.userId = "20009";
  person.realName = "李老师";
  person.userType = "T";
  person.mobile = "13900000009";
  person.avatar = "http://pic.example/20009.png";
  for (const auto& c : kComposeOutcomes) {
    composed = c.result;
    screen->sendSMS(person);
    env.runUntilIdle();
    EXPECT_TRUE(shows(c.hint)) << c.hint;
    // Gives the hint time to disappear before the next outcome's hint is looked for.
    env.advance(4);
    env.runUntilIdle();
  }
  // One entry per outcome: the composer is opened once each time, with the friend's number and
  // user type.
  EXPECT_EQ(sent, std::vector<std::string>(3, "13900000009 T"));

  screen->sendMsg(person);
  env.runUntilIdle();
  // The chat is opened once and carries the friend's id, name and picture.
  EXPECT_EQ(chats, (std::vector<ChatToOpen>{
                       personChat("20009", "李老师", "http://pic.example/20009.png")}));
  EXPECT_NE(top(), screen);
}

TEST_F(ChatContacts, TheIndexJumpsOnlyToSectionsThatExist) {
  std::vector<std::tuple<std::string, std::string, std::string>> many;
  // Thirty friends per letter make the list long enough to scroll. At 62 points a row, the Amys
  // alone take 1860, so the start of Z lies well beyond the 1000 checked below.
  for (int i = 0; i < 30; ++i) many.emplace_back(std::to_string(21000 + i), "Amy" + std::to_string(i), "G");
  for (int i = 0; i < 30; ++i) many.emplace_back(std::to_string(22000 + i), "Zoe" + std::to_string(i), "G");
  storeFriends(many);
  auto screen = open();
  auto table = screen->tableview();
  ASSERT_EQ(titles(*screen), (std::vector<std::string>{"老师", "A", "Z"}));
  // Z is the third title, position 2, and the entries' section shifts it to 3. The last argument
  // is the letter's place in the index strip, not a section number.
  EXPECT_EQ(screen->tableViewSectionForSectionIndexTitle(*table, "Z", 27), std::optional<int>(3));
  env.advance(1);
  env.runUntilIdle();
  const double atZ = table->contentOffset().y;
  EXPECT_GT(atZ, 1000);
  // -1 says that no section belongs to the letter; the offset is compared afterwards because the
  // list must not move either.
  EXPECT_EQ(screen->tableViewSectionForSectionIndexTitle(*table, "Q", 18), std::optional<int>(-1));
  env.advance(1);
  env.runUntilIdle();
  EXPECT_EQ(table->contentOffset().y, atZ) << "a letter without friends leaves the list still";
  screen->tableViewSectionForSectionIndexTitle(*table, "★", 1);
  env.advance(1);
  env.runUntilIdle();
  EXPECT_LT(table->contentOffset().y, 1);
  const auto index = table->sectionIndexTitles();
  // The strip is fixed and does not shrink to the letters in use: the search symbol is at 0, the
  // star at 1 and A to Z at 2 to 27, which puts Q at 18, and one more entry follows.
  ASSERT_EQ(index.size(), 29u);
  EXPECT_EQ(index.front(), ui::TableView::kIndexSearch) << "the platform's search symbol heads the index";
  // Scrolls down again first, as the star has already brought the list to the top and the touch
  // would otherwise have nothing to move.
  table->setContentOffset({0, atZ});
  table->touchSectionIndexTitle(0);
  env.advance(1);
  env.runUntilIdle();
  EXPECT_EQ(table->contentOffset().y, 0) << "the search symbol leads to the very top";
}

TEST_F(ChatContacts, SearchFindsFriendsByName) {
  storeFriends({{"20009", "李老师", "T"}, {"20015", "周妈妈", "G"}, {"20016", "Amy", "G"}});
  auto screen = open();
  auto bar = screen->searchBar();
  struct Case {
    std::string text;
    std::vector<std::string> ids;
  };
  // A match may lie inside the name ("妈妈" in 周妈妈) and ignores case ("am" finds Amy). An empty text
  // finds nobody, not everybody.
  const Case cases[] = {{"妈妈", {"20015"}}, {"am", {"20016"}}, {"", {}}, {"无此人", {}}};
  for (const auto& c : cases) {
    screen->searchBarTextDidBeginEditing(*bar);
    EXPECT_TRUE(screen->isSearch());
    // Emptied by hand so that rows left by the previous case cannot be taken for results of this
    // one.
    screen->searchController()->resultsSource().clear();
    screen->searchBarTextDidChange(*bar, c.text);
    env.runUntilIdle();
    std::vector<std::string> ids;
    for (const auto& row : screen->searchController()->resultsSource()) ids.push_back(row["userId"].get<std::string>());
    EXPECT_EQ(ids, c.ids) << c.text;
    screen->searchBarCancelButtonClicked(*bar);
    EXPECT_FALSE(screen->isSearch());
  }
  screen->searchBarTextDidChange(*bar, "妈妈");
  env.runUntilIdle();
  auto results = screen->searchController()->searchResultsTableView();
  ASSERT_TRUE(results);
  // The search table has its own numbering without the fixed entries, so its first friend is at
  // section 0, row 0.
  screen->searchControllerTableViewDidSelectRowAtIndexPath(*results, {0, 0});
  env.runUntilIdle();
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVContactCardViewController>(top()));
}

TEST(ContactRows, EntryRowsFollowTheirHost) {
  struct Case {
    const char* host;
    int row;
    std::string text;
    bool arrow;
    double lineX;
  };
  // The host's name chooses the texts, so row 1 reads differently for the two known hosts. An
  // unknown host, or a row past the entries, leaves the cell blank, without an arrow and with its
  // line inset by 15.
  const Case cases[] = {
      {ZQVOtherInfoCell::kChatContactHost, 0, "班级通讯录", true, 0},
      {ZQVOtherInfoCell::kChatContactHost, 1, "群聊", true, 0},
      {ZQVOtherInfoCell::kFromMobileHost, 1, "直接邀请朋友", true, 0},
      {ZQVOtherInfoCell::kChatContactHost, 2, "", false, 15},
      {"ZQVGroupListViewController", 0, "", false, 15},
  };
  for (const auto& c : cases) {
    ZQVOtherInfoCell cell;
    cell.showCellWithViewController(c.host, {0, c.row});
    EXPECT_EQ(cell.textLabel()->text(), c.text) << c.host << c.row;
    EXPECT_EQ(cell.accessImageView() && !cell.accessImageView()->isHidden(), c.arrow) << c.host << c.row;
    EXPECT_EQ(cell.lineView()->frame().x(), c.lineX) << c.host << c.row;
  }
  ZQVOtherInfoCell first;
  first.showCellWithViewController(ZQVOtherInfoCell::kFromMobileHost, {0, 0});
  // rfind with position 0 can match only at the start, so this tests the beginning of the text and
  // leaves the rest open.
  EXPECT_EQ(first.textLabel()->text().rfind("邀请来", 0), 0u);
  EXPECT_FALSE(first.accessImageView());

  ZQVContactCell row;
  ZQVChooseContactCell choose;
  // The choosing cell moves the picture 40 points to the right of where the ordinary row has it.
  EXPECT_EQ(row.headView()->frame().x(), 10);
  EXPECT_EQ(choose.headView()->frame().x(), 50);
  EXPECT_EQ(choose.nameLabel()->frame().x(), 112);
  const Json section{{"A", Json::array({{{"userId", "1"}, {"name", "Amy"}}, {{"userId", "2"}, {"name", "Ann"}}})}};
  // Section 1 reads the first letter group, as section 0 belongs to the entries even though the
  // data holds no group for it.
  row.showCellWithDataSource(section, {1, 0});
  EXPECT_EQ(row.nameLabel()->text(), "Amy");
  // Between two friends the line is inset by 72; under the last of a section, here row 1 of 2, it
  // starts at the edge.
  EXPECT_EQ(row.lineView()->frame().x(), 72);
  row.showCellWithDataSource(section, {1, 1});
  EXPECT_EQ(row.lineView()->frame().x(), 0) << "the section's last row";
  EXPECT_TRUE(row.mobileLabel()->isHidden());
  // The height depends on the section: 44 for the fixed entries in section 0, 62 for a friend's
  // row.
  EXPECT_EQ(ZQVContactCell::heightForRowAtIndexPath({0, 0}), 44);
  EXPECT_EQ(ZQVContactCell::heightForRowAtIndexPath({1, 0}), 62);
}
