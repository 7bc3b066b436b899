/*
 * Runs the contact list screen on a small vCard book and checks its records, its sections and its
 * search. The fixture installs the address book and the message composer as shared kits, signs in
 * and launches the app, and then shows the screen, which therefore finds an authorised book from
 * the start. The tests call the screen's table and search callbacks directly and read the results
 * back from it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "contacts/CTLinkmanMode.h"
#include "contacts/screens/ZQVContactListViewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "kits/AddressBook.h"
#include "kits/MessageComposer.h"
#include "support/app/AppEnvironment.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

class PhoneBookScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    auto book = std::make_shared<kits::LocalAddressBook>();
    const auto file = app.root() / "book.vcf";
    std::ofstream(file, std::ios::binary)
        << "BEGIN:VCARD\r\nFN:张三\r\nTEL:13800000001\r\nTEL:010-6552-0000\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nFN:Tom Smith\r\nTEL:13900000000\r\nEND:VCARD\r\n";
    book->setVCardFile(file);
    book->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
    kits::AddressBook::setShared(book);
    composer = std::make_shared<kits::LocalMessageComposer>();
    kits::MessageComposer::setShared(composer);
    app.storeSignIn(test::AppEnvironment::parent());
    app.launch();
    app.advance(0.1);
    app.runUntilIdle();
    screen = std::make_shared<ZQVContactListViewController>();
    navigation = std::make_shared<ui::NavigationController>(screen);
    app.show(navigation);
    app.runUntilIdle();
  }
  // The screen goes first and the loop is drained while both kits are still installed, so work it
  // left queued does not meet a cleared kit.
  void TearDown() override {
    navigation.reset();
    screen.reset();
    app.runUntilIdle();
    kits::AddressBook::setShared(nullptr);
    kits::MessageComposer::setShared(nullptr);
  }

  test::AppEnvironment app;
  std::shared_ptr<kits::LocalMessageComposer> composer;
  std::shared_ptr<ZQVContactListViewController> screen;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(PhoneBookScreen, RecordsWithoutInitialsMakeNoSectionsButAreFoundBySearch) {
  EXPECT_TRUE(app.findByText("联系人"));
  ASSERT_EQ(screen->dataArray().size(), 3u) << "two numbers, two records";
  EXPECT_TRUE(screen->filteredSectionKeys().empty());
  EXPECT_EQ(screen->numberOfSectionsInTableView(*screen->tableview()), 0);
  EXPECT_EQ(screen->sectionKeys().size(), 22u);
  // The index still offers 22 titles although there are no sections, so a tap on "Z" must give -1
  // and not the number of a section that does not exist.
  EXPECT_EQ(screen->tableViewSectionForSectionIndexTitle(*screen->tableview(), "Z", 0), -1);

  struct Case {
    const char* typed;
    std::vector<std::string> phones;
  } cases[] = {{"zhangsan", {"13800000001", "01065520000"}},
               {"张", {"13800000001", "01065520000"}},
               // The key is upper-cased and compared case-sensitively: a Latin name is found only
               // where it is written in capitals.
               {"tom", {}},
               {"138000", {}},
               {"", {"13800000001", "01065520000", "13900000000"}}};
  // One screen serves all the cases, so each search must replace the results before it: "138000"
  // leaves none, and the empty text then brings back all three. "138000" finds nothing although
  // 13800000001 starts with it, so a typed number is not matched against the phones.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    screen->searchBarTextDidChange(*screen->searchBar(), c.typed);
    std::vector<std::string> phones;
    for (const auto& record : screen->results()) phones.push_back(record->phone);
    EXPECT_EQ(phones, c.phones);
    EXPECT_EQ(screen->searchController()->resultsSource().size(), c.phones.size());
  }
  EXPECT_EQ(ZQVContactListViewController::clearSpace("a b"), "ab");
  EXPECT_EQ(ZQVContactListViewController::formatPhone("138-0000"), "");
}

TEST_F(PhoneBookScreen, TheUnusedComposerPresentsWhenTheDeviceCanText) {
  screen->sendSMS("你好", {"13800000001"});
  app.runUntilIdle();
  ASSERT_EQ(composer->composed().size(), 1u);
  EXPECT_EQ(composer->composed()[0].body, "你好");
  // The count stays at 1, from the first message: once the device cannot text, the second call
  // must not reach the composer.
  composer->setCanSendText(false);
  screen->sendSMS("你好", {"13800000001"});
  app.runUntilIdle();
  EXPECT_EQ(composer->composed().size(), 1u);
}

}  // namespace
