/*
 * Drives the class details screen as a user does: it is pushed on a navigation controller, its
 * rows, switch and buttons are tapped, and the effects are read from the local chat, share and
 * message kits and a recording social object. The fixture signs p1 in to the chat hub, puts the
 * group g100 there and installs hooks that lead the screen to these objects. open() builds the
 * screen from classInfo, so a test that needs another class has to change classInfo before calling
 * it. Chat calls finish later, so their results are checked after runUntilIdle.
 */
#include "ClassScreensFixture.h"
#include "classes/ClassesHooks.h"
#include "classes/ZQVClassDetailsViewController.h"
#include "classes/ZQVClassDetailsViews.h"
#include "foundation/ZQVTopNavigationView.h"
#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/ChatMessageBody.h"
#include "kits/LocalChatClient.h"
#include "kits/MessageComposer.h"
#include "kits/ShareKit.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/Pasteboard.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

// Records what the screen hands the share wrapper.
class RecordingSocial : public ClassesSocial {
 public:
  void shareList(const std::string& text, const std::string& title, const std::string& url,
                 const std::shared_ptr<ZQVShareFinishReceiver>&) override {
    // Overwritten by each call, while the names below add up, so a test sees the content of the
    // last share but the names of all of them in order.
    content = {text, title, url};
  }
  void socialViewClick(const std::string& name) override { shared.push_back(name); }
  std::vector<std::string> content;
  std::vector<std::string> shared;
};

class ClassDetails : public ClassScreensFixture {
 protected:
  ClassDetails() {
    // The order of the set-up matters: the account has to exist on the hub before the login, and
    // the login has to be finished before the groups are fetched.
    hub->registerAccount("p1", "pw");
    chat = kits::LocalChatClient::create(hub);
    chat->registerSDKWithAppKey("vavo#parents", "", Json::object());
    kits::ChatClient::setSharedInstance(chat);
    chat->asyncLogin("p1", "pw", {});
    app.runUntilIdle();
    // The group is put on the hub with p1 as a member and then fetched, so that the client knows
    // it by the time the screen asks about it.
    hub->putGroup(kits::ChatGroup{"g100", "一年级2班", "t1", {"p1", "t1"}, true});
    chat->asyncFetchMyGroupsList({});
    app.runUntilIdle();
    shareKit = std::make_shared<kits::LocalShareKit>();
    kits::ShareKit::setShared(shareKit);
    composer = std::make_shared<kits::LocalMessageComposer>();
    kits::MessageComposer::setShared(composer);
    ClassesHooks hooks;
    hooks.loginUserId = [] { return std::string("p1"); };
    hooks.loginRealName = [] { return std::string("王芳"); };
    hooks.webLink = [] { return std::string("http://web.example"); };
    hooks.socialConfiguration = [this](const std::string& url) { configuredLinks.push_back(url); };
    // Hands out the same object each time, so the shares of several panels collect in one place.
    hooks.makeSocial = [this] { return social; };
    hooks.makeClassMembersScreen = [this](const ZQVClassInfoModel& info) {
      membersOf.push_back(info.classId);
      return membersScreen;
    };
    setClassesHooks(hooks);
    classInfo.classId = "c7";
    classInfo.className = "一年级2班";
    classInfo.schoolName = "城南小学";
    // The ampersand and the space are there to be encoded in the link, while the shared text and
    // the pasteboard must show the code as it stands.
    classInfo.classCode = "A&B 12";
    classInfo.classStuCount = "38";
    classInfo.clsAppInstalledCount = "21";
    classInfo.imGroupId = "g100";
  }
  ~ClassDetails() override {
    // Lets pending work end while the fixture's objects still live. The hooks hold a pointer to
    // this fixture and the shared instances are process-wide, so both are taken away before the
    // members go.
    app.runUntilIdle();
    setClassesHooks({});
    kits::ChatClient::setSharedInstance(nullptr);
    kits::ShareKit::setShared(nullptr);
    kits::MessageComposer::setShared(nullptr);
  }

  std::shared_ptr<ZQVClassDetailsViewController> open() {
    auto screen = std::make_shared<ZQVClassDetailsViewController>();
    // The model goes in before the push, so that it is there when the screen builds its view.
    screen->setClassInfoModel(classInfo);
    navigation->pushViewController(screen, false);
    app.runUntilIdle();
    return screen;
  }
  // Asks the table for the cell afresh on each call, because a reload may put another cell in its
  // place. The result is null when no cell of this type is there, and the callers use it without a
  // check.
  std::shared_ptr<ZQVClassDetailsTablevViewCellTableViewCell> row(ZQVClassDetailsViewController& screen, int section,
                                                                  int index) {
    return std::dynamic_pointer_cast<ZQVClassDetailsTablevViewCellTableViewCell>(
        screen.tableview()->cellForRowAtIndexPath({section, index}));
  }
  // Returns null when the tap opened no panel, so that a test can stop with an ASSERT instead of
  // failing later on a missing item.
  std::shared_ptr<ZQVPartScialView> openPanel(ZQVClassDetailsViewController& screen) {
    app.tap(*row(screen, 0, 0)->shareButton());
    auto panels = app.findAllOf<ZQVPartScialView>();
    return panels.empty() ? nullptr : panels.front();
  }
  // Reads the list kept by the chat client, not the switch, so a test can compare what is recorded
  // with what is shown.
  bool groupIgnored() {
    const auto ids = chat->ignoredGroupIds();
    return std::find(ids.begin(), ids.end(), "g100") != ids.end();
  }
  // Flips the switch as a finger does.
  void flip(ZQVClassDetailsViewController& screen) {
    app.tap(*row(screen, 2, 0)->groupSwitch());
    app.runUntilIdle();
  }

  std::shared_ptr<kits::ChatHub> hub = kits::ChatHub::create();
  std::shared_ptr<kits::LocalChatClient> chat;
  std::shared_ptr<kits::LocalShareKit> shareKit;
  std::shared_ptr<kits::LocalMessageComposer> composer;
  std::shared_ptr<RecordingSocial> social = std::make_shared<RecordingSocial>();
  std::shared_ptr<ui::ViewController> membersScreen = std::make_shared<ui::ViewController>();
  std::vector<std::string> configuredLinks;
  std::vector<std::string> membersOf;
  ZQVClassInfoModel classInfo;
};

TEST_F(ClassDetails, ShowsTheClassItsCodeMembersAndGroupRowsUnderItsOwnBar) {
  auto screen = open();
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  for (const char* text : {"班级详情", "城南小学", "一年级2班", "分享班级编号", "清空班级群聊记录", "班级群消息免打扰",
                           "任课老师、学生家长可通过班级编号加入班级群"}) {
    EXPECT_TRUE(app.findByText(text)) << text;
  }
  auto& table = *screen->tableview();
  EXPECT_EQ(table.numberOfSections(), 3);
  EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 91);
  EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}).height(), 60);
  EXPECT_EQ(table.rectForRowAtIndexPath({2, 1}).height(), 49);
  EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}).minY(), table.rectForRowAtIndexPath({0, 0}).maxY())
      << "no strip above the members row";
  // The rows of the first two sections touch, and a strip of 10 points separates the third: the
  // gap depends on the section.
  EXPECT_EQ(table.rectForRowAtIndexPath({2, 0}).minY(), table.rectForRowAtIndexPath({1, 0}).maxY() + 10);
  EXPECT_EQ(configuredLinks, std::vector<std::string>{"http://web.example"});
  // The switch stands for do-not-disturb, so it is on when the group is ignored and off when
  // notifications arrive.
  EXPECT_FALSE(row(*screen, 2, 0)->groupSwitch()->isOn()) << "the group's notifications are on";

  app.screenshot("class_details.png");
  const auto shot = app.snapshot();
  // The colours are sampled at points relative to the window, with a tolerance. The first lies 40
  // points left of the share button's centre, inside the same row.
  const auto share = test::UiEnvironment::centerInWindow(*row(*screen, 0, 0)->shareButton());
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {share.x - 40, share.y}), ui::Color::white(), 0.08))
      << "the code row's white part";
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {60, 150}), ui::Color::rgb256(0x4E, 0x8A, 0x12), 0.1))
      << "the background picture beside the class picture";

  // Back: the bar comes back and the screen is gone.
  app.tap(*screen->topNavigationView()->topLeftButton());
  // Lets the pop come to its end before the stack and the bar are looked at.
  app.advance(1);
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  EXPECT_EQ(navigation->topViewController(), host);
}

TEST_F(ClassDetails, ThePanelOffersTheInstalledAppsThenSmsAndCopy) {
  struct Case {
    bool wechat, qq;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {false, false, {"手机短信", "复制编号"}},
      {true, false, {"微信好友", "手机短信", "复制编号"}},
      {true, true, {"微信好友", "QQ好友", "手机短信", "复制编号"}},
  };
  // One screen serves all three cases while the installed apps change in between, so the panel has
  // to ask for them at each opening.
  auto screen = open();
  for (const auto& c : cases) {
    shareKit->setInstalled("wechat", c.wechat);
    shareKit->setInstalled("qq", c.qq);
    auto panel = openPanel(*screen);
    ASSERT_TRUE(panel);
    for (const auto& label : c.labels) EXPECT_TRUE(app.findByText(label)) << label;
    const double itemWidth = panel->frame().width() / 4;
    auto first = app.findByText(c.labels.front());
    ASSERT_TRUE(first);
    // An item is a quarter of the panel wide. With width w, two items start at (w - w/2) / 2 =
    // w/4, three at w/8 and four at 0.
    EXPECT_DOUBLE_EQ(first->frame().minX(), (panel->frame().width() - double(c.labels.size()) * itemWidth) / 2)
        << "fewer than four items are centred";
    EXPECT_DOUBLE_EQ(panel->panel()->frame().height(), 180);
    app.tap(*app.findByText("取消"));
    EXPECT_TRUE(app.findAllOf<ZQVPartScialView>().empty());
  }
  EXPECT_TRUE(social->shared.empty());
  EXPECT_TRUE(composer->composed().empty());
}

TEST_F(ClassDetails, SharingSendsTheInvitationWithAnEncodedLinkAndCopyLeavesTheCodeOnly) {
  shareKit->setInstalled("wechat", true);
  shareKit->setInstalled("qq", true);
  auto screen = open();
  // In the class code the ampersand becomes %26 and the space %20. The plain ampersand before
  // userId separates the two query values and must stay as it is.
  const std::string link = "http://web.example/home/share/shareClass?classCode=A%26B%2012&userId=p1";
  EXPECT_EQ(screen->shareLink(), link);

  // Each choice starts from a newly opened panel. The two names recorded below must come in the
  // order of the taps, not in the order the items stand in the panel.
  for (const char* item : {"QQ好友", "微信好友"}) {
    openPanel(*screen);
    app.tap(*app.findByText(item));
  }
  EXPECT_EQ(social->shared, (std::vector<std::string>{"qq", "wxsession"}));
  // The text for the reader carries the raw code with its ampersand and space; the encoding
  // concerns the link alone.
  EXPECT_EQ(social->content, (std::vector<std::string>{"一年级2班\n班级编号：A&B 12", "王芳邀请你加入班级", link}));

  openPanel(*screen);
  app.tap(*app.findByText("手机短信"));
  ASSERT_EQ(composer->composed().size(), 1u);
  // No recipient is filled in: the message is prepared and the choice of who gets it is left to
  // the user.
  EXPECT_TRUE(composer->composed()[0].recipients.empty());
  EXPECT_EQ(composer->composed()[0].body, "王芳邀请你加入岚舟网班级。岚舟网APP快速安装点这里:" + link);
  composer->setCanSendText(false);
  openPanel(*screen);
  app.tap(*app.findByText("手机短信"));
  EXPECT_EQ(composer->composed().size(), 1u) << "a device without SMS does nothing";

  openPanel(*screen);
  app.tap(*app.findByText("复制编号"));
  // Just the code is copied, without the link or the invitation, so that it can be pasted straight
  // into a field.
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>("A&B 12"));
  app.advance(1);
  EXPECT_TRUE(app.findByText("复制成功"));
  EXPECT_FALSE(screen->partScialView());
}

TEST_F(ClassDetails, TouchesOutsideTheItemsCloseThePanelWithoutAnAction) {
  // The pasteboard is shared by the whole process and another test copies a code to it. It is
  // emptied first, or the last check could find that old text.
  ui::Pasteboard::generalPasteboard().clear();
  auto screen = open();
  // The second entry is not a real position: y 0 marks the white area, whose place is known only
  // once the panel is open.
  for (const auto where : {ui::Point{100, 100}, ui::Point{5, 0}}) {
    auto panel = openPanel(*screen);
    ASSERT_TRUE(panel);
    // The dimmed area, then the white area's top edge (above the item buttons' labels).
    const ui::Point point = where.y == 0 ? ui::Point{5, panel->panel()->frame().minY() + 95} : where;
    app.tapAt(point);
    EXPECT_TRUE(app.findAllOf<ZQVPartScialView>().empty());
  }
  EXPECT_TRUE(social->shared.empty());
  EXPECT_TRUE(composer->composed().empty());
  EXPECT_FALSE(ui::Pasteboard::generalPasteboard().string());
}

TEST_F(ClassDetails, TheSwitchMutesTheGroupAndAFailurePutsItBack) {
  auto screen = open();
  flip(*screen);
  EXPECT_TRUE(groupIgnored());
  EXPECT_TRUE(app.findByText("设置成功"));
  EXPECT_TRUE(row(*screen, 2, 0)->groupSwitch()->isOn());
  app.advance(3);

  // The second flip has to undo the first, so that the signed-out flip below starts from a group
  // that is not muted and must end with the switch off.
  flip(*screen);
  EXPECT_FALSE(groupIgnored());
  app.advance(3);

  // Signed out of the kit, the change fails and the switch shows the recorded state again.
  chat->asyncLogoff(false, {});
  app.runUntilIdle();
  flip(*screen);
  EXPECT_TRUE(app.findByText("设置失败"));
  EXPECT_FALSE(row(*screen, 2, 0)->groupSwitch()->isOn());
}

// Quick taps in a row, before any change is stored: the list ends in the state of the last tap.
TEST_F(ClassDetails, ManyQuickTapsEndInTheLastState) {
  auto screen = open();
  // The loop waits for nothing between the taps, so the changes overlap. From off, an odd number
  // of taps ends in on: nine must leave the group muted whatever order the answers come in.
  for (int taps = 1; taps <= 9; ++taps) app.tap(*row(*screen, 2, 0)->groupSwitch());
  app.runUntilIdle();
  EXPECT_TRUE(row(*screen, 2, 0)->groupSwitch()->isOn());
  EXPECT_TRUE(groupIgnored()) << "nine taps: muted";
  app.advance(3);
  // An even number leads back to the starting state, so six more keep the group muted, and the
  // single tap after them clears it.
  for (int taps = 1; taps <= 6; ++taps) app.tap(*row(*screen, 2, 0)->groupSwitch());
  app.runUntilIdle();
  EXPECT_TRUE(groupIgnored()) << "six more: as before";
  app.tap(*row(*screen, 2, 0)->groupSwitch());
  app.runUntilIdle();
  EXPECT_FALSE(groupIgnored());
}

TEST_F(ClassDetails, AClassWithoutAGroupMakesNoKitCallAndShowsItsEmptyTexts) {
  // Replaces the whole model before the screen is opened, so the group id and all the texts are
  // empty.
  classInfo = ZQVClassInfoModel{};
  auto screen = open();
  ASSERT_TRUE(screen->imGroup());
  // The group object exists even without an id, so code that reads it needs no null check.
  EXPECT_EQ(screen->imGroup()->groupId, "");
  // With no group id the change is refused: the failure is shown, the client's list of ignored
  // groups stays empty and the switch goes back to off.
  flip(*screen);
  EXPECT_TRUE(app.findByText("设置失败"));
  EXPECT_TRUE(chat->ignoredGroupIds().empty());
  EXPECT_FALSE(row(*screen, 2, 0)->groupSwitch()->isOn());
}

TEST_F(ClassDetails, ClearingConfirmedEmptiesTheGroupChatAndTellsAnOpenChat) {
  kits::ChatMessage incoming("g100", kits::ChatMessageBody::makeText("明天春游"), kits::ChatType::GroupChat);
  incoming.from = "t1";
  hub->injectMessage(incoming);
  app.runUntilIdle();
  auto conversation = chat->conversationForChatter("g100", kits::ChatType::GroupChat);
  // Makes sure that the message has arrived; otherwise finding the chat empty later would prove
  // nothing.
  ASSERT_EQ(conversation->loadNumbersOfMessages(10, INT64_MAX).size(), 1u);
  std::vector<std::string> told;
  // An open chat screen learns of the clearing through this notification and tells by the group id
  // whether it is meant. One entry at the end means that cancelling posted nothing and confirming
  // posted once.
  auto observer = sys::NotificationCenter::defaultCenter().addObserverForName(
      ZQVClassDetailsViewController::kRemoveAllMessages, nullptr,
      [&](const sys::Notification& note) { told.push_back(note.userInfo().value("groupId", "")); });

  auto screen = open();
  app.tap(*app.findByText("清空班级群聊记录"));
  app.tap(*app.findByText("取消"));
  EXPECT_EQ(conversation->loadNumbersOfMessages(10, INT64_MAX).size(), 1u);
  EXPECT_TRUE(told.empty());

  app.tap(*app.findByText("清空班级群聊记录"));
  app.tap(*app.findByText("确定"));
  EXPECT_TRUE(conversation->loadNumbersOfMessages(10, INT64_MAX).empty());
  EXPECT_EQ(told, std::vector<std::string>{"g100"});
  EXPECT_TRUE(app.findByText("消息已经清空"));
  // The observer writes to a local list, so it has to be removed before the test returns.
  sys::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(ClassDetails, TheMembersRowOpensTheClassAddressBookWithTheBarShown) {
  auto screen = open();
  // The class picture, the code row and the switch row lead nowhere.
  app.tap(*screen->classDetailsHeadView()->classImage());
  app.tap(*app.findByText("任课老师、学生家长可通过班级编号加入班级群"));
  app.tap(*app.findByText("班级群消息免打扰"));
  app.runUntilIdle();
  // These three taps are made first, so a screen pushed by one of them would show here as the top
  // one.
  EXPECT_EQ(navigation->topViewController(), screen);

  // Calls the table's delegate method directly with the members row, so the check does not depend
  // on where a tap lands.
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {1, 0});
  app.advance(1);
  // The hook got the id of the class exactly once, so one screen was made for the one selection.
  EXPECT_EQ(membersOf, std::vector<std::string>{"c7"});
  EXPECT_EQ(navigation->topViewController(), membersScreen);
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  navigation->popViewControllerAnimated(false);
  // The bar is hidden when the details screen appears, not just when it is first loaded, so coming
  // back has to hide it again.
  app.runUntilIdle();
  EXPECT_TRUE(navigation->isNavigationBarHidden()) << "hidden again on the way back";
}

TEST(ClassShareLink, QueryValuesArePercentEncoded) {
  // Letters, digits and the four marks - . _ ~ pass unchanged. The rest is encoded byte by byte
  // from UTF-8, so 班, which takes three bytes, becomes three groups, and a space becomes %20
  // rather than a plus sign.
  const std::pair<const char*, const char*> cases[] = {
      {"abcXYZ09-._~", "abcXYZ09-._~"}, {"a&b=c", "a%26b%3Dc"}, {"1 2#", "1%202%23"}, {"班", "%E7%8F%AD"}, {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(sys::percentEncodeQueryValue(in), out) << in;
}

}  // namespace
