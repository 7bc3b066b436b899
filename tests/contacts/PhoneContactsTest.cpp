/*
 * Follows the phone contacts screen from the consent question to the action behind each row. Once
 * the user agrees, the screen reads the shared address book, stores the numbers in the contact
 * table, sends them to the "/06/2" service and shows each row with the status that comes back. The
 * fixture supplies a local book, a local composer and a canned service reply, and makes one
 * matched user a friend beforehand. Most tests call agree() before open(), because without the
 * stored consent the screen stops at the question.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ZQVChatContactFromMobileViewController.h"
#include "contacts/screens/ZQVContactFromMobileCell.h"
#include "foundation/IMSearchBar.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/IMSearchDisplayController.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVStrangerCardViewController.h"
#include "kits/AddressBook.h"
#include "kits/ChatHub.h"
#include "kits/MessageComposer.h"
#include "support/app/AppEnvironment.h"
#include "support/ui/AppBar.h"
#include "sys/Json.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using sys::Json;

namespace {

// Each element of numbers becomes its own TEL line, so one card can carry several numbers or none.
// Lines end in CRLF, as vCard requires.
std::string vcard(const std::string& name, const std::vector<std::string>& numbers) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\n";
  for (const auto& number : numbers) card += "TEL;TYPE=CELL:" + number + "\r\n";
  return card + "END:VCARD\r\n";
}

// The demo parent's phone: a teacher who is a friend, a user who is not, the parent's own number,
// one number on two cards and someone without the app.
std::string phoneBook() {
  // Six cards give five distinct numbers, since 13700000000 is on two of them. The spellings
  // differ too: "138-0000-0001", "139 0000 0000" and "+86 136 0000 0000" must all be sent as
  // eleven plain digits.
  return vcard("张老师", {"138-0000-0001"}) + vcard("王五", {"139 0000 0000"}) + vcard("王芳", {"13800138000"}) +
         vcard("赵六", {"13700000000"}) + vcard("赵六 工作", {"13700000000"}) + vcard("孙七", {"+86 136 0000 0000"});
}

// The service answers for three of the five numbers. 13700000000 is not among them, so its row is
// expected to keep status "0".
Json matchedUsers() {
  return Json::array({Json{{"userId", "20009"}, {"realName", "张老师"}, {"mobile", "13800000001"}, {"isImUser", "1"}, {"userType", "T"}},
                      Json{{"userId", "20020"}, {"realName", "王五"}, {"mobile", "13900000000"}, {"isImUser", "1"}},
                      Json{{"userId", "20001"}, {"realName", "王芳"}, {"mobile", "13800138000"}, {"isImUser", "1"}}});
}

class PhoneContacts : public ::testing::Test {
 protected:
  void SetUp() override {
    book = std::make_shared<kits::LocalAddressBook>();
    kits::AddressBook::setShared(book);
    writeBook(phoneBook());
    composer = std::make_shared<kits::LocalMessageComposer>();
    kits::MessageComposer::setShared(composer);
    app.storeSignIn(test::AppEnvironment::parent());
    app.launch();
    app.advance(0.1);
    app.runUntilIdle();
    // The reply is set before any screen opens, because opening one with consent given sends the
    // numbers at once. Tests that need another answer set a new reply for the same path.
    app.service.reply("/06/2", {{"result", "1"}, {"msg", ""}, {"data", matchedUsers()}});
    // The teacher is already a friend.
    ZQVChatPersonModel::personListWithArray(Json::array({Json{{"userId", "20009"}, {"realName", "张老师"}, {"isImUser", "1"}}}), 1);
  }
  void TearDown() override {
    // Dropping the navigation and draining the loop come before the kits are cleared, so that
    // queued work still finds them.
    navigation.reset();
    app.runUntilIdle();
    kits::AddressBook::setShared(nullptr);
    kits::MessageComposer::setShared(nullptr);
  }

  void writeBook(const std::string& text) {
    const auto file = app.root() / "contacts.vcf";
    std::ofstream(file, std::ios::binary) << text;
    book->setVCardFile(file);
  }
  // The first drain lets pending work start its timers, the half second lets the short ones fire,
  // and the second drain finishes what they began.
  void settle() {
    app.runUntilIdle();
    app.advance(0.5);
    app.runUntilIdle();
  }
  // Each call builds a new screen and replaces the navigation, which is how the tests model coming
  // back to the screen later. Stored data, consent and the request history carry over between
  // calls.
  std::shared_ptr<ZQVChatContactFromMobileViewController> open() {
    auto screen = std::make_shared<ZQVChatContactFromMobileViewController>();
    navigation = std::make_shared<ui::NavigationController>(screen);
    test::paintAppBar(*navigation->navigationBar());
    app.show(navigation);
    settle();
    return screen;
  }
  // Writes the same flag that the "确定" button leaves behind, for "20001", the id of the signed-in
  // parent, so that open() goes straight to reading the book.
  void agree() { sys::UserDefaults::standard().setBool(true, ZQVChatContactFromMobileViewController::consentKeyForUser("20001")); }
  // Gives one element per request in the order sent, so the size counts the matches made since the
  // test began. A request without "mobiles" shows up as null instead of being skipped.
  std::vector<Json> sentMobiles() const {
    std::vector<Json> sent;
    for (const auto& request : app.requestsTo("/06/2")) sent.push_back(request.params.value("mobiles", Json()));
    return sent;
  }
  // The row of a number in the screen's list.
  Json rowOf(const ZQVChatContactFromMobileViewController& screen, const std::string& mobile) const {
    // A section is a JSON object whose first entry maps its key to an array of rows, hence
    // begin().value(). A number that is not listed gives null JSON, which the tests use to check
    // absence.
    for (const auto& section : screen.dataSource())
      for (const auto& row : section.begin().value())
        if (row.value("mobile", "") == mobile) return row;
    return Json();
  }
  std::shared_ptr<ui::ViewController> top() const { return navigation ? navigation->topViewController() : nullptr; }

  test::AppEnvironment app;
  std::shared_ptr<kits::LocalAddressBook> book;
  std::shared_ptr<kits::LocalMessageComposer> composer;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(PhoneContacts, ConsentComesBeforeAnyReadAndIsKeptPerUser) {
  auto screen = open();
  ASSERT_TRUE(app.findByText("取消"));
  EXPECT_TRUE(app.findAll([](const ui::View& v) {
                   auto label = dynamic_cast<const ui::Label*>(&v);
                   return label && label->text() == "为查找已使用" + ZQVCustomExtra::appNameFromBundleID() +
                                                       "的联系人，需要把通讯录中的手机号码发送到服务器";
                 }).size() > 0);
  EXPECT_EQ(book->authorizationStatus(), kits::AuthorizationStatus::NotDetermined) << "not even asked the platform";
  app.tap(*app.findByText("取消"));
  settle();
  EXPECT_TRUE(sentMobiles().empty());
  EXPECT_TRUE(ZQVChatContactDB::loadAllPersonsFromMobileContact().empty());
  // A refusal must leave no key at all, not a stored false. The next opening therefore asks again.
  EXPECT_FALSE(sys::UserDefaults::standard().hasKey(ZQVChatContactFromMobileViewController::consentKeyForUser("20001")));

  screen = open();
  ASSERT_TRUE(app.findByText("确定")) << "asked again after a refusal";
  app.tap(*app.findByText("确定"));
  settle();
  EXPECT_TRUE(sys::UserDefaults::standard().boolForKey(ZQVChatContactFromMobileViewController::consentKeyForUser("20001")));
  // Consent belongs to one user: agreeing as 20001 must not count for 20002.
  EXPECT_FALSE(sys::UserDefaults::standard().hasKey(ZQVChatContactFromMobileViewController::consentKeyForUser("20002")));
  ASSERT_EQ(sentMobiles().size(), 1u);
  EXPECT_EQ(sentMobiles()[0],
            (Json::array({"13800000001", "13900000000", "13800138000", "13700000000", "13600000000"})))
      << "each number once, the one with \"+86\" as dialled at home";

  screen = open();
  EXPECT_FALSE(app.findByText("确定")) << "agreed once for this user";
  // The count goes from 1 to 2 without a dialog, so the stored consent alone lets the numbers be
  // sent.
  EXPECT_EQ(sentMobiles().size(), 2u);
}

TEST_F(PhoneContacts, RowsShowEachNumbersRelationAndAreReadOnceADay) {
  agree();
  auto screen = open();
  EXPECT_EQ(book->authorizationStatus(), kits::AuthorizationStatus::Authorized);
  ASSERT_EQ(sentMobiles().size(), 1u);
  // Status "1" is a friend, "2" a user who is not a friend and "0" someone the service did not
  // match. The parent's own number also gets "2"; the screen tells it apart by showing "自己".
  struct Case {
    const char* mobile;
    const char* status;
  } cases[] = {{"13800000001", "1"}, {"13900000000", "2"}, {"13800138000", "2"}, {"13700000000", "0"}};
  for (const auto& c : cases) EXPECT_EQ(rowOf(*screen, c.mobile).value("statusWithMe", ""), c.status) << c.mobile;
  std::size_t rows = 0;
  for (const auto& section : screen->dataSource()) rows += section.begin().value().size();
  EXPECT_EQ(rows, 5u) << "the contact table keeps one row per number, however many cards carry it";
  EXPECT_TRUE(app.findByText("自己"));
  EXPECT_TRUE(app.findByText("已添加"));
  EXPECT_TRUE(app.findByText("邀请来" + ZQVCustomExtra::appNameFromBundleID()));

  // Creates the missing parent directories as well, and does nothing when they exist already.
  std::filesystem::create_directories("screenshots/contacts");
  app.screenshot("screenshots/contacts/phone-contacts.png");

  // Within the day the book is not read again, but the numbers are sent again.
  writeBook(vcard("新朋友", {"13500000000"}));
  screen = open();
  EXPECT_EQ(sentMobiles().size(), 2u);
  EXPECT_TRUE(rowOf(*screen, "13500000000").is_null());
  EXPECT_FALSE(rowOf(*screen, "13900000000").is_null());
  // A day later it is.
  app.advance(86400);
  screen = open();
  EXPECT_FALSE(rowOf(*screen, "13500000000").is_null());
  // The new read replaces the stored numbers instead of adding to them: the old ones are gone, and
  // the last request carries just the new one.
  EXPECT_TRUE(rowOf(*screen, "13900000000").is_null());
  EXPECT_EQ(sentMobiles().back(), Json::array({"13500000000"}));
}

TEST_F(PhoneContacts, RefusedAccessReadsNothingSendsNothingAndForgetsTheNumbers) {
  agree();
  open();
  ASSERT_FALSE(ZQVChatContactDB::loadAllPersonsFromMobileContact().empty());
  // The first opening has already sent one request and filled the table, so there is something to
  // forget and a count that must not grow.
  const auto before = sentMobiles().size();
  for (auto status : {kits::AuthorizationStatus::Denied, kits::AuthorizationStatus::Restricted}) {
    book->setAuthorizationStatus(status);
    // Consent is still stored here, so it is the platform's answer alone that stops the read. The
    // screen must end on the "no numbers" text with its loading overlay closed.
    auto screen = open();
    EXPECT_EQ(sentMobiles().size(), before);
    EXPECT_TRUE(ZQVChatContactDB::loadAllPersonsFromMobileContact().empty());
    EXPECT_TRUE(screen->dataSource().empty());
    EXPECT_TRUE(app.findByText("暂无电话号码"));
    EXPECT_FALSE(app.findByText("加载数据..."));
  }
}

TEST_F(PhoneContacts, AnEmptyOrUnreadableBookSendsNothingAndKeepsWhatWasStored) {
  agree();
  // Three ways to have no number: no text, text that is no vCard, and a card with a name but no
  // TEL line. The request history covers the whole test, so it must still be empty after the third
  // opening.
  for (const char* text : {"", "not a vcard at all", "BEGIN:VCARD\r\nFN:无号码\r\nEND:VCARD\r\n"}) {
    SCOPED_TRACE(text);
    writeBook(text);
    auto screen = open();
    EXPECT_TRUE(sentMobiles().empty());
    EXPECT_TRUE(app.findByText("暂无电话号码"));
    EXPECT_FALSE(app.findByText("加载数据...")) << "the overlay closes";
  }
}

TEST_F(PhoneContacts, AReadEndingAfterTheUserChangedKeepsAndSendsNothing) {
  agree();
  auto screen = std::make_shared<ZQVChatContactFromMobileViewController>();
  navigation = std::make_shared<ui::NavigationController>(screen);
  test::paintAppBar(*navigation->navigationBar());
  app.show(navigation);  // the read has started; the platform has not answered yet
  // Signing out between the start of the read and its answer leaves the result without its user.
  // settle() then lets the answer arrive, and it must be dropped, neither stored nor sent.
  ZQVUserInformation::outLogin();
  settle();
  EXPECT_TRUE(sentMobiles().empty());
  // The same parent signs in again before the table is loaded, so the check runs under the user
  // for whom the read began.
  ZQVUserInformation::userInforMationDic(test::AppEnvironment::parent());
  EXPECT_TRUE(ZQVChatContactDB::loadAllPersonsFromMobileContact().empty());
}

TEST_F(PhoneContacts, OnlyTheScreensOwnReadStartsAMatch) {
  agree();
  // The service lists an unmatched number last: the table's last message is "2" again.
  Json users = matchedUsers();
  // The added entry has an empty userId, so 13700000000 is in the reply without being matched to a
  // user.
  users.push_back(Json{{"userId", ""}, {"realName", "赵六"}, {"mobile", "13700000000"}});
  app.service.reply("/06/2", {{"result", "1"}, {"msg", ""}, {"data", users}});
  open();
  // Five more seconds give a second match, set off by the screen's own writes to the table, time
  // to appear. The count must stay at 1.
  app.advance(5);
  app.runUntilIdle();
  EXPECT_EQ(sentMobiles().size(), 1u);
}

TEST_F(PhoneContacts, AFailedMatchKeepsTheStatusesAndSaysWhy) {
  agree();
  auto screen = open();
  // A successful match comes first, so that there are statuses for the failed ones to leave alone.
  ASSERT_EQ(rowOf(*screen, "13900000000").value("statusWithMe", ""), "2");
  // The hint is the service's own msg when it has one, as with "没有匹配". With an empty msg, or no
  // usable reply at all, the general network text is shown.
  struct Case {
    const char* what;
    fake::Reply reply;
    const char* hint;
  } cases[] = {
      {"data null", fake::Reply::json({{"result", "1"}, {"msg", "没有匹配"}, {"data", nullptr}}), "没有匹配"},
      {"data []", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", Json::array()}}), "网络异常稍后重试"},
      {"data a text", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", "oops"}}), "网络异常稍后重试"},
      {"transport failure", fake::Reply::withStatus(500), "网络异常稍后重试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.service.reply("/06/2", c.reply);
    screen = open();
    EXPECT_TRUE(app.findByText(c.hint));
    EXPECT_EQ(rowOf(*screen, "13900000000").value("statusWithMe", ""), "2");
    EXPECT_EQ(rowOf(*screen, "13800000001").value("statusWithMe", ""), "1");
  }
}

TEST_F(PhoneContacts, EachRowActsByItsStatus) {
  agree();
  // 20020 is the user the second case sends its friend request to, so the account must exist on
  // the hub before that case runs.
  app.hub->registerAccount("20020", "pw");
  app.advance(10);  // the messaging login
  app.runUntilIdle();
  auto screen = open();
  auto& table = *screen->tableview();
  // composes is kept apart from smsTo because the composer can open without recipients: "138-abc"
  // yields no usable number, yet the composer still opens.
  struct Case {
    const char* what;
    Json row;
    std::string status;
    const char* pushed;  // the screen on top afterwards, or nullptr for none
    const char* hint;
    std::vector<std::string> smsTo;  // recipients when the composer opens
    bool composes;
  } cases[] = {
      {"a friend opens the card", {{"mobile", "13800000001"}, {"userId", "20009"}}, "1", "card", nullptr, {}, false},
      {"a user gets a request", {{"mobile", "13900000000"}, {"userId", "20020"}}, "2", nullptr, "已发送添加请求", {}, false},
      {"oneself, status 2: nothing", {{"mobile", "13800138000"}, {"userId", "20001"}}, "2", nullptr, nullptr, {}, false},
      {"a user without id", {{"mobile", "13900000000"}}, "2", nullptr, "添加失败", {}, false},
      {"an invitation", {{"mobile", "137-0000-0000"}, {"userId", ""}}, "0", nullptr, "短信已发送", {"13700000000"}, true},
      {"an invitation to a bad number", {{"mobile", "138-abc"}}, "0", nullptr, "短信已发送", {}, true},
      {"an unknown status", {{"mobile", "13700000000"}}, "9", nullptr, nullptr, {}, false},
      {"no status", {{"mobile", "13700000000"}}, "", nullptr, nullptr, {}, false},
      {"an empty row", Json::object(), "0", nullptr, nullptr, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier cases add to the same list of messages, so each case compares with the count taken
    // just before it acts.
    const auto composed = composer->composed().size();
    screen->addFriendWithDatasource(c.row, c.status);
    app.runUntilIdle();
    // The text in pushed is not compared; being non-null is what asks for the card. The card is
    // popped again so that the next case starts from the contact screen.
    if (c.pushed) {
      auto card = std::dynamic_pointer_cast<ZQVStrangerCardViewController>(top());
      ASSERT_TRUE(card);
      navigation->popToViewController(screen, false);
      app.runUntilIdle();
    } else {
      EXPECT_EQ(top(), screen);
    }
    if (c.hint) {
      EXPECT_TRUE(app.findByText(c.hint));
    }
    if (c.composes) {
      ASSERT_EQ(composer->composed().size(), composed + 1);
      EXPECT_EQ(composer->composed().back().recipients, c.smsTo);
      EXPECT_NE(composer->composed().back().body.find("家长"), std::string::npos);
    } else {
      EXPECT_EQ(composer->composed().size(), composed);
    }
    // Gives the hint time to close. The two invitation cases follow each other and expect the same
    // text, so a hint left over from the first could satisfy the second.
    app.advance(3);
    app.runUntilIdle();
  }

  // "直接邀请朋友": the composer without a recipient; a cancelled message says so.
  composer->setResult(kits::ComposeResult::Cancelled);
  // Section 0 holds the fixed entries above the contacts: row 1 opens the composer, row 0 does
  // nothing.
  screen->tableViewDidSelectRowAtIndexPath(table, {0, 1});
  app.runUntilIdle();
  ASSERT_FALSE(composer->composed().empty());
  EXPECT_TRUE(composer->composed().back().recipients.empty());
  EXPECT_TRUE(app.findByText("短信未发送"));
  // The first entry does nothing.
  const auto composed = composer->composed().size();
  screen->tableViewDidSelectRowAtIndexPath(table, {0, 0});
  app.runUntilIdle();
  EXPECT_EQ(composer->composed().size(), composed);
}

TEST_F(PhoneContacts, SearchingANumberOffersToFindTheUser) {
  agree();
  auto screen = open();
  auto search = screen->searchController();
  // The two calls imitate typing. "13" matches all the numbers, so the three results expected
  // after "138" also show that the second search replaced the first.
  screen->searchBarTextDidChange(*screen->searchBar(), "13");
  screen->searchBarTextDidChange(*screen->searchBar(), "138");
  app.runUntilIdle();
  const auto& results = search->resultsSource();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].value("mobile", ""), "13800138000") << "王芳 under W";
  EXPECT_EQ(results[1].value("mobile", ""), "13800000001") << "张老师 under Z";
  // The typed text is a bare JSON string among row objects. Code that handles a result row must
  // allow for both kinds, and this one is drawn as "查找好友" and opens the stranger card.
  EXPECT_EQ(results[2], Json("138")) << "the typed number comes last";
  auto& table = *search->searchResultsTableView();
  auto cell = std::dynamic_pointer_cast<ZQVContactFromMobileCell>(search->tableViewCellForRowAtIndexPath(table, {0, 2}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->nameLabel()->text(), "查找好友");
  screen->searchControllerTableViewDidSelectRowAtIndexPath(table, {0, 2});
  app.runUntilIdle();
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVStrangerCardViewController>(top()));
  // Letters not in the list leave it still; a letter in it is found one section down.
  navigation->popToViewController(screen, false);
  app.runUntilIdle();
  EXPECT_EQ(screen->tableViewSectionForSectionIndexTitle(*screen->tableview(), "Q", 0), -1);
  const auto& keys = screen->allKeysArray();
  ASSERT_FALSE(keys.empty());
  // Section 0 is taken by the fixed entries, so the key at index i is section i + 1. With three
  // keys, the last one is at index 2 and gives section 3, the number of keys.
  EXPECT_EQ(screen->tableViewSectionForSectionIndexTitle(*screen->tableview(), keys.back(), 0), int(keys.size()));
}

}  // namespace
