/*
 * Opens the chat contacts screen inside the running app and follows two ways out of it, checking
 * the screen each one ends on. Both tests bring up the main screen, script the service's answers,
 * push the contacts screen on the root navigation controller and then act by method calls and by
 * taps on texts found on screen. From set-up to tear-down a local address book, filled from a
 * vCard file, and a local message composer take the place of the shared ones. Results are read
 * from the top screen, the recorded requests and a snapshot's pixels.
 */
#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "contacts/screens/ZQVChatContactFromMobileViewController.h"
#include "contacts/screens/ZQVClassAddressChooseMemberListViewController.h"
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"
#include "contacts/screens/ZQVClassCardViewController.h"
#include "groups/screens/ZQVChatContactViewController.h"
#include "kits/AddressBook.h"
#include "kits/MessageComposer.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

// The chat contacts screen as the app wires it: its "+" opens "手机联系人" through the maker the
// app registers, and "班级通讯录" the class's member list, a pupil's parents and a parent's card.
class PhoneContactsWiring : public ShellFixture {
 protected:
  void SetUp() override {
    book = std::make_shared<kits::LocalAddressBook>();
    const auto file = app.root() / "contacts.vcf";
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the address book is given its path. The numbers are written in two styles, one with
    // dashes and one with a country code and spaces, to exercise their clean-up.
    std::ofstream(file, std::ios::binary) << "BEGIN:VCARD\r\nFN:王五\r\nTEL:139-0000-0000\r\nEND:VCARD\r\n"
                                             "BEGIN:VCARD\r\nFN:赵六\r\nTEL:+86 137 0000 0000\r\nEND:VCARD\r\n";
    book->setVCardFile(file);
    kits::AddressBook::setShared(book);
    kits::MessageComposer::setShared(std::make_shared<kits::LocalMessageComposer>());
  }
  // The queue is drained while the local kits are still shared, so work a test left behind does
  // not run after they are withdrawn.
  void TearDown() override {
    app.runUntilIdle();
    kits::AddressBook::setShared(nullptr);
    kits::MessageComposer::setShared(nullptr);
  }
  // The first run delivers what is queued and may start timers, the advance brings those within
  // `seconds` due, and the second run handles what they queued.
  void settle(double seconds = 1) {
    app.runUntilIdle();
    app.advance(seconds);
    app.runUntilIdle();
  }
  std::shared_ptr<kits::LocalAddressBook> book;
};

TEST_F(PhoneContactsWiring, ThePlusItemOpensThePhonesContactsAfterConsent) {
  ASSERT_TRUE(mainScreen());
  // The answer knows one of the two phone numbers, so both kinds of row must appear: "添加" for the
  // matched 王五 and "邀请" for 赵六.
  app.service.reply("/06/2", {{"result", "1"},
                              {"msg", ""},
                              {"data", sys::Json::array({{{"userId", "20020"}, {"realName", "王五"}, {"mobile", "13900000000"},
                                                          {"isImUser", "1"}}})}});
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  auto contacts = std::make_shared<ZQVChatContactViewController>();
  navigation->pushViewController(contacts, false);
  settle();
  contacts->rightItemAction();
  settle();
  auto phone = topAs<ZQVChatContactFromMobileViewController>();
  ASSERT_TRUE(phone) << "the app registers the maker of the phone's contacts";
  ASSERT_TRUE(app.findByText("确定"));
  app.tap(*app.findByText("确定"));
  settle();
  EXPECT_TRUE(app.findByText("手机联系人"));
  ASSERT_EQ(app.requestsTo("/06/2").size(), 1u);
  // The numbers go out in the file's order as bare digits: "139-0000-0000" becomes 13900000000 and
  // "+86 137 0000 0000" becomes 13700000000.
  EXPECT_EQ(app.requestsTo("/06/2")[0].params["mobiles"], sys::Json::array({"13900000000", "13700000000"}));
  EXPECT_TRUE(app.findByText("添加"));
  EXPECT_TRUE(app.findByText("邀请"));
  std::filesystem::create_directories("screenshots/contacts");
  auto shot = app.snapshot();
  shot.save("screenshots/contacts/wiring-phone-contacts.png");
  // The "添加" button's green at its centre.
  const auto add = app.findByText("添加");
  const ui::Color c = test::UiEnvironment::colorAt(shot, test::UiEnvironment::centerInWindow(*add));
  EXPECT_NEAR(c.g, 201.0 / 256, 0.05);
}

TEST_F(PhoneContactsWiring, TheClassBookLeadsToAParentsCard) {
  ASSERT_TRUE(mainScreen());
  app.service.reply("/001/04/1",
                    {{"result", "1"},
                     {"msg", ""},
                     {"data", {{"classId", "7001"},
                               {"teachers", sys::Json::array({{{"userId", "20009"}, {"userType", "T"}, {"realName", "张老师"}, {"isImUser", "1"}}})},
                               {"students", sys::Json::array({{{"userId", "30001"}, {"userType", "S"}, {"realName", "李小明"}}})}}}});
  // Must be scripted before the pupil is tapped. The chooser's row then reads "李小明爸爸", joined from
  // the pupil's name, and not the record's own realName "李爸爸".
  app.service.reply("/001/04/2", {{"result", "1"},
                                  {"msg", ""},
                                  {"data", sys::Json::array({{{"userId", "20031"}, {"realName", "李爸爸"}, {"relation", "1"}},
                                                             {{"userId", "20032"}, {"realName", "李妈妈"}, {"relation", "2"}}})}});
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  auto contacts = std::make_shared<ZQVChatContactViewController>();
  navigation->pushViewController(contacts, false);
  settle();
  contacts->tableViewDidSelectRowAtIndexPath(*contacts->tableview(), {0, 0});
  settle();
  auto members = topAs<ZQVClassAddressMemberListViewController>();
  ASSERT_TRUE(members) << "the parent's one class opens at once";
  ASSERT_TRUE(app.findByText("李小明"));
  app.tap(*app.findByText("李小明"));
  settle();
  auto chooser = topAs<ZQVClassAddressChooseMemberListViewController>();
  ASSERT_TRUE(chooser);
  app.tap(*app.findByText("李小明爸爸"));
  settle();
  auto card = topAs<ZQVClassCardViewController>();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->nikeNameLabel()->text(), "李小明爸爸");
  app.screenshot("screenshots/contacts/wiring-parent-card.png");
}

}  // namespace
