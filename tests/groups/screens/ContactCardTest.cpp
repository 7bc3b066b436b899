/*
 * Drives the card of one person on a navigation stack and checks what it shows and what its
 * buttons do. The tests build a person with teacher(), push the card, tap a button and run the
 * loop until idle before looking at the result. The chat screen and the telephone are reached
 * through process-wide settings, so a test installs its own and they are put back afterwards.
 */
#include "GroupScreensFixture.h"
#include "foundation/BaseViewController.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatPersonModel.h"
#include "kits/Telephony.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

// isImUser is text, "1" or "0" here, and decides whether the message button opens a chat or shows
// a hint. The id differs from 20001, the signed-in parent, so the card counts as someone else's.
std::shared_ptr<ZQVChatPersonModel> teacher(const std::string& isImUser) {
  auto person = std::make_shared<ZQVChatPersonModel>();
  person->userId = "20009";
  person->realName = "李老师";
  person->mobile = "13900000009";
  person->userType = "T";
  person->isImUser = isImUser;
  person->avatar = "/pic/20009.png";
  return person;
}

}  // namespace

class ContactCard : public GroupScreensFixture {
 protected:
  // The hooks capture locals of the test body by reference, so they are cleared once the body
  // ends, also when a failed ASSERT left it early.
  ~ContactCard() override { setGroupsHooks({}); }
};

TEST_F(ContactCard, ShowsThePersonAndOpensTheirChat) {
  auto card = ZQVContactCardViewController::initWithZQVChatPersonModel(teacher("1"));
  push(card);
  ASSERT_EQ(top(), card);
  EXPECT_TRUE(shows("李老师"));
  EXPECT_TRUE(shows("打电话"));
  ASSERT_TRUE(card->messageButton());
  auto image = screenshot("contact-card");
  EXPECT_GT(test::UiEnvironment::pixelsNear(image, test::UiEnvironment::frameInWindow(*card->nameLabel()),
                                            ui::Color::rgb256(31, 31, 31)),
            20)
      << "the name is drawn";
  EXPECT_GT(test::UiEnvironment::pixelsNear(image, test::UiEnvironment::frameInWindow(*card->messageButton()),
                                            ui::Color::rgb256(99, 163, 9)),
            20)
      << "the message button's green title";

  // "发消息" opens the one-to-one chat the app's chat screen makes.
  std::vector<ChatToOpen> chats;
  GroupsHooks hooks;
  hooks.chatViewController = [&](const ChatToOpen& chat) {
    chats.push_back(chat);
    return std::make_shared<BaseViewController>();
  };
  // Set after the card is on screen, so the card has to look the hook up at the time of the tap.
  setGroupsHooks(hooks);
  env.tap(*card->messageButton());
  env.runUntilIdle();
  EXPECT_EQ(chats, (std::vector<ChatToOpen>{personChat("20009", "李老师", "/pic/20009.png")}));
  EXPECT_NE(top(), card);
}

TEST_F(ContactCard, APersonWithoutMessagingGetsAHintInsteadOfAChat) {
  bool opened = false;
  GroupsHooks hooks;
  hooks.chatViewController = [&](const ChatToOpen&) {
    opened = true;
    return std::make_shared<BaseViewController>();
  };
  setGroupsHooks(hooks);
  auto card = ZQVContactCardViewController::initWithZQVChatPersonModel(teacher("0"));
  push(card);
  env.tap(*card->messageButton());
  env.runUntilIdle();
  EXPECT_FALSE(opened);
  EXPECT_EQ(top(), card);
  EXPECT_TRUE(shows("该成员尚未注册聊天服务"));
}

TEST_F(ContactCard, OwnCardHasNoContactBar) {
  auto me = teacher("1");
  me->userId = "20001";
  auto card = ZQVContactCardViewController::initWithZQVChatPersonModel(me);
  push(card);
  EXPECT_TRUE(shows("李老师"));
  EXPECT_FALSE(card->contactBar());
  EXPECT_FALSE(shows("发消息"));
  // Either no button at all or a hidden one passes.
  EXPECT_FALSE(card->moreButton() && !card->moreButton()->isHidden()) << "a friend card removes nobody";
}

TEST_F(ContactCard, CallsDialOnlyADialableNumber) {
  auto telephone = std::make_shared<kits::LocalTelephony>();
  kits::Telephony::setShared(telephone);
  struct Case {
    std::string mobile;
    std::vector<std::string> dialled;
    bool hint;
  };
  // Spaces and hyphens are dropped and the leading plus is kept. Letters alone, an empty number,
  // or digits followed by other text dial nothing and show the hint.
  const Case cases[] = {{"+86 138-0013-8000", {"tel:+8613800138000"}, false},
                        {"abc", {}, true},
                        {"", {}, true},
                        {"139;rm -rf", {}, true}};
  for (const auto& c : cases) {
    auto person = teacher("1");
    person->mobile = c.mobile;
    auto card = ZQVContactCardViewController::initWithZQVChatPersonModel(person);
    push(card);
    // The log of opened links grows over the cases. After the first case it holds one entry, so
    // the second compares only what follows that entry, which is nothing.
    const auto before = telephone->openedURLs().size();
    ASSERT_TRUE(card->callButton());
    env.tap(*card->callButton());
    env.runUntilIdle();
    const auto urls = telephone->openedURLs();
    EXPECT_EQ(std::vector<std::string>(urls.begin() + static_cast<long>(before), urls.end()), c.dialled) << c.mobile;
    EXPECT_EQ(shows("该成员电话号码无效"), c.hint) << c.mobile;
    // Gives the hint time to go, so that a hint from one case cannot answer for the next.
    env.advance(4);
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
  }
  kits::Telephony::setShared(nullptr);
}
