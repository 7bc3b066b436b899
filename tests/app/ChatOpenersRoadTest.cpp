// The parent writes to a teacher from a card, as the app wires it: the teacher's head in the class
// group chat opens the member card, a class notice's sender opens the friend card, and "发消息" on
// either opens the chat with the teacher. The teacher is signed in on a kit of their own; what the
// parent sends reaches it, and the conversation list names the teacher with the teacher's picture.
#include "ShellFixture.h"
#include "app/ZQVRootNaviController.h"
#include "foundation/ZQVCustomExtra.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "kits/ChatConversation.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/LocalChatClient.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/ScriptedInput.h"
#include "messaging/ChatListCell.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMCDDeviceManager.h"
#include "messaging/IMChatViewCell.h"
#include "messaging/IMMessageToolBar.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessagingHooks.h"
#include "notices/NoticesHooks.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVNoificationReceiveTableViewCell.h"
#include "notices/screens/ZQVNotificationListViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

const char* const kTeacher = "20009";
const char* const kTeacherName = "张老师";
const char* const kTeacherAvatar = "http://127.0.0.1:9/avatars/20009.png";

class ChatOpenersRoad : public ShellFixture {
 protected:
  void SetUp() override {
    // The launch stores the child's class group; its members come when first asked for.
    app.service.reply("/05/0", fake::Reply::result(1, "", Json::array({
        {{"groupId", "3001"}, {"imGroupId", "90001"}, {"classId", "7001"}, {"groupName", "3班家长群"},
         {"groupType", "1"}, {"userCount", "2"}}})));
    app.service.reply("/05/13", fake::Reply::result(1, "", Json{
        {"groupId", "3001"},
        {"teachers", Json::array({{{"userId", kTeacher}, {"realName", "张老师"}, {"groupNickName", "张老师"},
                                   {"userType", "T"}, {"isImUser", "1"}, {"avatar", kTeacherAvatar},
                                   {"mobile", "13900139000"}}})},
        {"genearchs", Json::array({{{"userId", "20001"}, {"realName", "王芳"}, {"userType", "G"},
                                    {"isImUser", "1"}}})}}));
    app.hub->registerAccount(kTeacher, "pw");
    app.hub->putGroup({"90001", "3班家长群", kTeacher, {kTeacher, "20001"}});
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    app.advance(5.0);  // the messaging login after launch
    app.runUntilIdle();
    ASSERT_TRUE(app.chat->isLoggedIn());
    navigation = tabBar->homeSchoolViewCtrl()->navigationController();
    ASSERT_TRUE(navigation);

    teacher = kits::LocalChatClient::create(app.hub);
    teacher->registerSDKWithAppKey("vavo#teachers", "dev", Json::object());
    teacher->asyncLogin(kTeacher, "pw", [](const auto&, const auto&) {});
    app.runUntilIdle();
    ASSERT_TRUE(teacher->isLoggedIn());
  }
  void TearDown() override {
    IMCDDeviceManager::sharedInstance()->cancelCurrentRecording();
    if (teacher) teacher->asyncLogoff(false);
    app.runUntilIdle();
    media::AudioSession::sharedInstance().reset();
    media::AudioDevices::reset();
  }

  // The cell of a message in a chat's history.
  static std::shared_ptr<IMChatViewCell> cellOfMessage(ChatViewController& chat, const std::string& messageId) {
    auto table = chat.tableview();
    for (int row = 0; row < static_cast<int>(chat.dataSource().size()); ++row) {
      const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&chat.dataSource()[static_cast<std::size_t>(row)]);
      if (!model || !*model || (*model)->messageId() != messageId) continue;
      table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Bottom, false);
      chat.view()->layoutIfNeeded();
      return std::dynamic_pointer_cast<IMChatViewCell>(table->cellForRowAtIndexPath({0, row}));
    }
    return nullptr;
  }

  // Back on the home-school tab, the conversation list as the app embeds it, and the row of the
  // chat with the teacher: it names the teacher and shows the teacher's picture.
  std::shared_ptr<ChatListCell> teachersConversationRow() {
    navigation->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
    if (!chatList) {
      chatList = std::dynamic_pointer_cast<ChatListViewController>(noticesHooks().makeChatList());
      if (!chatList) return nullptr;
      auto home = tabBar->homeSchoolViewCtrl();
      home->view()->addSubview(chatList->listView());
      chatList->registerNotifications();
      chatList->setParentNav(navigation);
    }
    chatList->listWillAppear(false);
    app.advance(0.2);
    app.runUntilIdle();
    chatList->tableview()->reloadData();
    chatList->listView()->layoutIfNeeded();
    for (std::size_t i = 0; i < chatList->dataSource().size(); ++i) {
      const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&chatList->dataSource()[i]);
      if (!conversation || !*conversation || (*conversation)->chatter() != kTeacher) continue;
      conversationRowIndex = static_cast<int>(i);
      auto cell = std::dynamic_pointer_cast<ChatListCell>(
          chatList->tableview()->cellForRowAtIndexPath({0, conversationRowIndex}));
      if (cell) {
        EXPECT_EQ(cell->name(), kTeacherName);
        EXPECT_EQ(cell->heads(), std::vector<std::string>{kTeacherAvatar});
      }
      return cell;
    }
    return nullptr;
  }

  // "发消息" on the card on top: the one-to-one chat with the teacher, named and pictured.
  std::shared_ptr<ChatViewController> chatFromTheCard() {
    auto button = app.findByText("发消息");
    if (!button) return nullptr;
    app.tap(*button);
    app.advance(0.5);
    app.runUntilIdle();
    auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    if (!chat) return nullptr;
    EXPECT_FALSE(chat->isChatGroup());
    EXPECT_EQ(chat->chatter(), kTeacher);
    EXPECT_EQ(chat->chatTitle(), kTeacherName);
    EXPECT_EQ(chat->otherPersonName(), kTeacherName);
    EXPECT_EQ(chat->otherAvatar(), kTeacherAvatar);
    return chat;
  }

  // The parent writes in the chat; the teacher's kit receives it, addressed to the teacher by name
  // and picture.
  kits::ChatMessagePtr sendAndReceive(ChatViewController& chat, const std::string& text) {
    chat.didSendText(text);
    app.advance(0.5);
    app.runUntilIdle();
    auto conversation = teacher->conversationForChatter("20001", kits::ChatType::Chat);
    auto heard = conversation ? conversation->latestMessage() : nullptr;
    if (!heard) return nullptr;
    EXPECT_EQ(heard->ext().value("toConversavtionName", ""), kTeacherName);
    EXPECT_EQ(heard->ext().value("toAvatar", ""), kTeacherAvatar);
    return heard;
  }

  // The class group's chat, from its row on the group list.
  std::shared_ptr<ChatViewController> groupChatFromTheGroupList() {
    auto groups = std::make_shared<ZQVGroupListViewController>();
    navigation->pushViewController(groups, false);
    app.advance(0.5);
    app.runUntilIdle();
    if (groups->dataSource().size() != 1u) return nullptr;
    groups->tableViewDidSelectRowAtIndexPath(*groups->tableview(), {0, 0});
    app.advance(0.5);
    app.runUntilIdle();
    return std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
  }

  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<kits::LocalChatClient> teacher;
  std::shared_ptr<ChatListViewController> chatList;
  int conversationRowIndex = -1;
};

TEST_F(ChatOpenersRoad, TheTeachersHeadInTheClassGroupLeadsToAClassChat) {
  // The teacher writes in the class group, as the teacher's app does: with the class.
  auto said = std::make_shared<kits::ChatMessage>("90001", kits::ChatMessageBody::makeText("明天开家长会"),
                                                   kits::ChatType::GroupChat);
  said->setExt({{"fromAvatar", kTeacherAvatar},
                {"fromConversavtionName", kTeacherName},
                {"toAvatar", ""},
                {"toConversavtionName", "3班家长群"},
                {"classInfo", {{"classId", "7001"}, {"className", "3班"}, {"fromSubTitle", "3班 班主任"},
                               {"toSubTitle", "3班 家长"}}}});
  teacher->asyncSendMessage(said);
  app.runUntilIdle();

  // The group list's row opens the class group chat.
  auto groupChat = groupChatFromTheGroupList();
  ASSERT_TRUE(groupChat);
  EXPECT_TRUE(groupChat->isChatGroup());
  EXPECT_EQ(groupChat->chatter(), "90001");
  EXPECT_EQ(groupChat->fromName(), "李小明妈妈");
  ASSERT_TRUE(groupChat->classChatExtdic());
  EXPECT_EQ((*groupChat->classChatExtdic())["classId"], "7001");

  // The teacher's head: the group's members are fetched, then the teacher's card opens.
  auto cell = cellOfMessage(*groupChat, said->messageId);
  ASSERT_TRUE(cell);
  app.tap(*cell->headImageView());
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/05/13").size(), 1u);
  auto card = std::dynamic_pointer_cast<ZQVChatGroupCardViewController>(navigation->topViewController());
  ASSERT_TRUE(card);
  ASSERT_TRUE(card->member());
  EXPECT_EQ(card->member()->userId, kTeacher);

  auto chat = chatFromTheCard();
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->fromName(), "李小明妈妈");
  // The parent's own line in the class, and the teacher's from the message.
  const Json classContext = {{"classId", "7001"}, {"className", "3班"}, {"fromSubTitle", "3班"},
                             {"toSubTitle", "3班 班主任"}};
  ASSERT_TRUE(chat->classChatExtdic());
  EXPECT_EQ(*chat->classChatExtdic(), classContext);

  // The teacher hears it with the class, from the child's parent.
  auto heard = sendAndReceive(*chat, "收到，谢谢老师");
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->ext().value("fromConversavtionName", ""), "李小明妈妈");
  EXPECT_EQ(heard->ext().value("classInfo", Json()), classContext);

  // The conversation list names the teacher with the teacher's picture, and opens the same chat.
  auto row = teachersConversationRow();
  ASSERT_TRUE(row);
  chatList->tableViewDidSelectRowAtIndexPath(*chatList->tableview(), {0, conversationRowIndex});
  app.advance(0.5);
  app.runUntilIdle();
  auto reopened = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->chatTitle(), kTeacherName);
  EXPECT_EQ(reopened->otherAvatar(), kTeacherAvatar);
  ASSERT_TRUE(reopened->classChatExtdic());
  EXPECT_EQ((*reopened->classChatExtdic())["classId"], "7001");
}

TEST_F(ChatOpenersRoad, AClassNoticesSenderLeadsToAChatWithTheirNameAndPicture) {
  auto notice = std::make_shared<ZQVNotificationModel>();
  notice->notieId = "6101";
  notice->pushType = "1";
  notice->objectIds = "7001";
  notice->sendUserId = kTeacher;
  notice->title = "家长会";
  notice->content = "周五下午三点";
  notice->sendTime = ZQVCustomExtra::getFirstRunTime();
  notice->unreadCount = "1";
  ZQVOperationNotificatio::addReceiveModelToDB(notice);
  app.service.reply("/04/1", fake::Reply::result(1, "", Json{{"userId", kTeacher},
                                                            {"realName", kTeacherName},
                                                            {"userType", "T"},
                                                            {"isImUser", "1"},
                                                            {"avatar", kTeacherAvatar},
                                                            {"mobile", "13900139000"}}));

  auto list = std::dynamic_pointer_cast<ZQVNotificationListViewController>(
      messagingHooks().listScreen(ZQVChatListModel::kClassNotice));
  ASSERT_TRUE(list);
  navigation->pushViewController(list, false);
  app.advance(0.6);
  app.runUntilIdle();
  ASSERT_FALSE(list->dataSource().empty());
  auto noticeRow = std::dynamic_pointer_cast<ZQVNoificationReceiveTableViewCell>(
      list->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(noticeRow);
  noticeRow->avatarClick();
  app.advance(0.5);
  app.runUntilIdle();
  auto card = std::dynamic_pointer_cast<ZQVContactCardViewController>(navigation->topViewController());
  ASSERT_TRUE(card);

  auto chat = chatFromTheCard();
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->fromName(), "") << "a friend card's chat is a plain one";
  EXPECT_FALSE(chat->classChatExtdic());

  auto heard = sendAndReceive(*chat, "张老师您好");
  ASSERT_TRUE(heard);
  EXPECT_FALSE(heard->ext().contains("classInfo"));

  ASSERT_TRUE(teachersConversationRow());
}

// The first hold of "按住说话" after a launch, while the microphone has not been asked for yet,
// records and sends its voice, in the class group and in the teacher's chat alike.
TEST_F(ChatOpenersRoad, TheFirstHoldOfALaunchSendsItsVoice) {
  // The teacher's word opens the conversation the list shows.
  auto said = std::make_shared<kits::ChatMessage>("20001", kits::ChatMessageBody::makeText("请回个语音"));
  said->setExt({{"fromAvatar", kTeacherAvatar}, {"fromConversavtionName", kTeacherName}});
  teacher->asyncSendMessage(said);
  app.runUntilIdle();
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ChatViewController>()> open;
    const char* heardIn;
    kits::ChatType type;
  };
  const Case cases[] = {
      {"class group", [this] { return groupChatFromTheGroupList(); }, "90001", kits::ChatType::GroupChat},
      {"teacher",
       [this]() -> std::shared_ptr<ChatViewController> {
         if (!teachersConversationRow()) return nullptr;
         chatList->tableViewDidSelectRowAtIndexPath(*chatList->tableview(), {0, conversationRowIndex});
         app.advance(0.5);
         app.runUntilIdle();
         return std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
       },
       "20001", kits::ChatType::Chat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // As after a launch: nobody has asked for the microphone yet.
    media::AudioSession::sharedInstance().reset();
    media::AudioDevices::setInput(media::ScriptedInput::tone(440, 3.0));
    ASSERT_EQ(media::AudioSession::sharedInstance().recordPermission(), media::RecordPermission::Undetermined);
    navigation->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
    auto chat = c.open();
    ASSERT_TRUE(chat);
    auto bar = chat->chatToolBar();
    app.tap(*bar->styleChangeButton());
    app.window().layoutIfNeeded();
    auto key = bar->recordButton();
    ASSERT_TRUE(test::UiEnvironment::isShown(*key));
    const ui::Point at = test::UiEnvironment::centerInWindow(*key);
    ASSERT_EQ(app.window().sendTouch(41, ui::TouchPhase::Began, at), key);
    app.runUntilIdle();
    EXPECT_EQ(key->currentTitle(), "松开发送");
    EXPECT_TRUE(bar->recordView()->window()) << "the recording overlay shows";
    EXPECT_TRUE(IMCDDeviceManager::sharedInstance()->isRecording());
    app.advance(2.5);
    app.window().sendTouch(41, ui::TouchPhase::Ended, at);
    app.advance(0.5);
    app.runUntilIdle();
    auto conversation = teacher->conversationForChatter(c.heardIn, c.type);
    auto heard = conversation ? conversation->latestMessage() : nullptr;
    if (!heard || heard->messageBodies.empty()) {
      ADD_FAILURE() << "nothing reached the teacher";
      continue;
    }
    EXPECT_EQ(heard->messageBodies.front().type, kits::BodyType::Voice);
    EXPECT_EQ(c.type == kits::ChatType::GroupChat ? heard->groupSenderName : heard->from, "20001");
  }
}

}  // namespace
