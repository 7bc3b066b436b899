#include "GroupScreensFixture.h"
#include "foundation/BaseViewController.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatRecords.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

std::shared_ptr<ZQVChatPersonModel> teacher(const std::string& isImUser) {
  auto person = std::make_shared<ZQVChatPersonModel>();
  person->userId = "20009";
  person->realName = "李老师";
  person->mobile = "13900000009";
  person->userType = "T";
  person->isImUser = isImUser;
  return person;
}

}  // namespace

class ContactCard : public GroupScreensFixture {
 protected:
  ~ContactCard() override { setGroupsHooks({}); }
};

TEST_F(ContactCard, ShowsThePersonAndOpensTheirChat) {
  auto card = ZQVContactCardViewController::initWithZQVChatPersonModel(teacher("1"));
  push(card);
  ASSERT_EQ(top(), card);
  EXPECT_TRUE(shows("李老师"));
  EXPECT_TRUE(shows("13900000009"));
  auto image = screenshot("contact-card");
  EXPECT_GT(test::UiEnvironment::pixelsNear(image, test::UiEnvironment::frameInWindow(*card->nameLabel()),
                                            ui::Color::rgb256(31, 31, 31)),
            20)
      << "the name is drawn";
  const ui::Point buttonCentre = test::UiEnvironment::centerInWindow(*card->messageButton());
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(image, ui::Point(buttonCentre.x - 60, buttonCentre.y)),
                         ui::Color::rgb256(99, 163, 9)))
      << "the green message button";

  // "发消息" opens the one-to-one chat the app's chat screen makes.
  std::string chatter;
  bool group = true;
  GroupsHooks hooks;
  hooks.chatViewController = [&](const std::string& c, bool isGroup, const std::string&, const std::string&) {
    chatter = c;
    group = isGroup;
    return std::make_shared<BaseViewController>();
  };
  setGroupsHooks(hooks);
  env.tap(*card->messageButton());
  env.runUntilIdle();
  EXPECT_EQ(chatter, "20009");
  EXPECT_FALSE(group);
  EXPECT_NE(top(), card);
}

TEST_F(ContactCard, APersonWithoutMessagingGetsAHintInsteadOfAChat) {
  bool opened = false;
  GroupsHooks hooks;
  hooks.chatViewController = [&](const std::string&, bool, const std::string&, const std::string&) {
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
