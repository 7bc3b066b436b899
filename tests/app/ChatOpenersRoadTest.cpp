// The parent writes to a teacher from a card, as the app wires it: the teacher's head in the class
// group chat opens the member card, a class notice's sender opens the friend card, and "发消息" on
// either opens the chat with the teacher. The teacher is signed in on a kit of their own; what the
// parent sends reaches it, and the conversation list names the teacher with the teacher's picture.
#include <filesystem>
#include <optional>
#include <set>
#include <string>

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
#include "ui/AlertView.h"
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

  std::shared_ptr<ChatViewController> openTeachersChat();
  // A text from the teacher to the parent.
  void teacherSays(const std::string& text) {
    auto said = std::make_shared<kits::ChatMessage>("20001", kits::ChatMessageBody::makeText(text));
    said->setExt({{"fromAvatar", kTeacherAvatar}, {"fromConversavtionName", kTeacherName}});
    teacher->asyncSendMessage(said);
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

  // The chat's hold-to-talk key, the input bar switched to voice; null when it does not show.
  std::shared_ptr<ui::Button> holdToTalkKey(ChatViewController& chat) {
    auto bar = chat.chatToolBar();
    app.tap(*bar->styleChangeButton());
    app.window().layoutIfNeeded();
    auto key = bar->recordButton();
    return key && test::UiEnvironment::isShown(*key) ? key : nullptr;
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
  teacherSays("请回个语音");
  app.runUntilIdle();
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ChatViewController>()> open;
    const char* heardIn;
    kits::ChatType type;
  };
  const Case cases[] = {
      {"class group", [this] { return groupChatFromTheGroupList(); }, "90001", kits::ChatType::GroupChat},
      {"teacher", [this] { return openTeachersChat(); }, "20001", kits::ChatType::Chat},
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
    auto key = holdToTalkKey(*chat);
    ASSERT_TRUE(key);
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

// The chat with the teacher, opened from its row on the conversation list.
std::shared_ptr<ChatViewController> ChatOpenersRoad::openTeachersChat() {
  if (!teachersConversationRow()) return nullptr;
  chatList->tableViewDidSelectRowAtIndexPath(*chatList->tableview(), {0, conversationRowIndex});
  app.advance(0.5);
  app.runUntilIdle();
  return std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
}

// The files the voice key leaves in the chat's recording folder.
std::set<std::string> recordingsKept() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(IMCDDeviceManager::chatBufferFolder(), ec))
    names.insert(entry.path().filename().string());
  return names;
}

// The first hold of "按住说话" asks for the microphone: a voice finished before the answer waits for
// it (sent on a grant, deleted on a refusal or when its chat goes first); a refusal while the key
// is still held drops the recording. A voice the chat does not send leaves no file behind: a hold
// let go outside the key, one shorter than the minimum, one whose conversion fails.
TEST_F(ChatOpenersRoad, AVoiceFinishedBeforeTheMicrophonesAnswerWaitsForIt) {
  teacherSays("请回个语音");
  app.runUntilIdle();
  struct Case {
    const char* name;
    std::optional<bool> answer;  // none: granted before the hold
    double answerAfter;          // seconds after the key went down
    bool letGoOutside;
    bool sent;
    double hold = 2.5;
    bool conversionFails = false;
    bool chatGoesFirst = false;  // the chat leaves after the lift, before the answer
  };
  const Case cases[] = {
      {"granted after the lift", true, 4.0, false, true},
      {"refused after the lift", false, 4.0, false, false},
      {"refused while held", false, 1.0, false, false},
      {"let go outside the key", std::nullopt, 0, true, false},
      {"shorter than the minimum", std::nullopt, 0, false, false, 0.4},
      {"its conversion fails", std::nullopt, 0, false, false, 2.5, true},
      {"its chat goes before the answer", true, 4.0, false, false, 2.5, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& session = media::AudioSession::sharedInstance();
    session.reset();
    if (c.answer) {
      session.setRecordPermissionAnswer(*c.answer, c.answerAfter);
    } else {
      session.setRecordPermission(media::RecordPermission::Granted);
    }
    media::AudioDevices::setInput(media::ScriptedInput::tone(440, 5.0));
    navigation->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
    auto chat = openTeachersChat();
    ASSERT_TRUE(chat);
    auto conversation = teacher->conversationForChatter("20001", kits::ChatType::Chat);
    ASSERT_TRUE(conversation);
    const auto heardBefore = conversation->latestMessage();
    auto heardAVoice = [&] {
      auto latest = conversation->latestMessage();
      return latest && (!heardBefore || latest->messageId != heardBefore->messageId) &&
             !latest->messageBodies.empty() && latest->messageBodies.front().type == kits::BodyType::Voice;
    };
    const auto keptBefore = recordingsKept();

    auto key = holdToTalkKey(*chat);
    ASSERT_TRUE(key);
    const ui::Point at = test::UiEnvironment::centerInWindow(*key);
    const ui::Point outside{at.x, at.y - 200};
    ASSERT_EQ(app.window().sendTouch(42, ui::TouchPhase::Began, at), key);
    std::filesystem::path blocked;  // where the converted voice would go, taken by a folder
    if (c.conversionFails) {
      const auto recording = recordingsKept();
      for (const auto& name : recording) {
        if (!keptBefore.count(name)) blocked = std::filesystem::path(IMCDDeviceManager::chatBufferFolder()) / name;
      }
      ASSERT_EQ(blocked.extension(), ".wav");
      blocked.replace_extension(".amr");
      ASSERT_TRUE(std::filesystem::create_directory(blocked));
    }
    app.advance(c.hold);
    if (c.letGoOutside) app.window().sendTouch(42, ui::TouchPhase::Moved, outside);
    app.window().sendTouch(42, ui::TouchPhase::Ended, c.letGoOutside ? outside : at);
    app.advance(0.5);
    app.runUntilIdle();
    if (c.hold < 1.0 || c.conversionFails) EXPECT_TRUE(app.findByText("录音时间过短"));
    if (c.answer && c.answerAfter > 3.0) {
      EXPECT_FALSE(heardAVoice()) << "nothing goes out before the answer";
      EXPECT_EQ(recordingsKept().size(), keptBefore.size() + 1) << "the voice is kept meanwhile";
      if (c.chatGoesFirst) {
        navigation->popViewControllerAnimated(false);
        chat.reset();
        app.runUntilIdle();
      }
      app.advance(c.answerAfter - 3.0);
      app.runUntilIdle();
    }
    app.advance(1.0);
    app.runUntilIdle();
    EXPECT_EQ(heardAVoice(), c.sent);
    if (!blocked.empty()) std::filesystem::remove(blocked);
    if (!c.sent) EXPECT_EQ(recordingsKept(), keptBefore) << "no recording left behind";
    auto alerts = ui::AlertView::visibleAlerts();
    EXPECT_EQ(alerts.size(), c.answer == false ? 1u : 0u);
    for (const auto& alert : alerts) {
      EXPECT_EQ(alert->title(), "无法录音");
      alert->dismissWithClickedButtonIndex(0, false);
    }
    app.runUntilIdle();
  }
}

// Whether the chat's newest row lies wholly in view.
bool newestRowInView(ChatViewController& chat) {
  auto table = chat.tableview();
  const int rows = table->numberOfRowsInSection(0);
  if (rows == 0) return false;
  const ui::Rect last = table->rectForRowAtIndexPath({0, rows - 1});
  const ui::Rect shown = table->bounds();
  return last.minY() >= shown.minY() - 0.5 && last.maxY() <= shown.maxY() + 0.5;
}

// A voice sent with a finger already resting on the list (a tap right after the hold of "按住说话"):
// the list stays where the finger holds it, so the tap lands on what it was aimed at, and turns to
// the new voice once the finger lifts.
TEST_F(ChatOpenersRoad, AVoiceSentUnderARestingFingerIsTurnedToOnceItLifts) {
  for (int i = 0; i < 15; ++i) {
    teacherSays("第" + std::to_string(i) + "条");
    app.advance(1.0);
  }
  app.runUntilIdle();
  media::AudioSession::sharedInstance().setRecordPermission(media::RecordPermission::Granted);
  media::AudioDevices::setInput(media::ScriptedInput::tone(440, 5.0));
  auto chat = openTeachersChat();
  ASSERT_TRUE(chat);
  auto table = chat->tableview();
  auto bar = chat->chatToolBar();
  app.tap(*bar->styleChangeButton());
  app.advance(0.5);
  app.runUntilIdle();
  ASSERT_TRUE(newestRowInView(*chat)) << "the chat opens at its newest message";
  ASSERT_GT(table->contentOffset().y, 0) << "more than a screen of messages";

  const auto rows = chat->dataSource().size();
  auto key = bar->recordButton();
  const ui::Point at = test::UiEnvironment::centerInWindow(*key);
  ASSERT_EQ(app.window().sendTouch(43, ui::TouchPhase::Began, at), key);
  app.advance(1.5);
  app.window().sendTouch(43, ui::TouchPhase::Ended, at);
  app.advance(0.05);
  const ui::Point onTheList = test::UiEnvironment::frameInWindow(*table).center();
  ASSERT_TRUE(app.window().sendTouch(44, ui::TouchPhase::Began, onTheList));
  const double held = table->contentOffset().y;
  app.advance(1.0);
  app.runUntilIdle();
  ASSERT_GT(chat->dataSource().size(), rows) << "the voice is in the list";
  EXPECT_EQ(table->contentOffset().y, held) << "the list stays under the resting finger";
  EXPECT_FALSE(newestRowInView(*chat));

  app.window().sendTouch(44, ui::TouchPhase::Ended, onTheList);
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_TRUE(newestRowInView(*chat)) << "the list turns to the voice after the lift";
}

}  // namespace
