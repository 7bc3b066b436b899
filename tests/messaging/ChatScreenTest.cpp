// The chat screen: loading and paging with time rows, receiving, read state, the connection
// cover, subtitles, sending, message actions and the location view.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

#include "MessagingFixture.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatRecords.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "groups/screens/ZQVSimpleUserInfoDB.h"
#include "kits/ChatConversation.h"
#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "sys/Config.h"
#include "tools/service/FakeService.h"
#include "kits/ImagePicker.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/FilmModule.h"
#include "media/ScriptedInput.h"
#include "support/media/FilmFiles.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/IMChatImageBubbleView.h"
#include "messaging/IMChatTextBubbleView.h"
#include "messaging/IMChatViewCell.h"
#include "messaging/IMFaceView.h"
#include "messaging/IMMessageToolBar.h"
#include "messaging/IMMessageTextView.h"
#include "messaging/IMNavigationController.h"
#include "messaging/IMRecordView.h"
#include "messaging/LocationViewController.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessageReadManager.h"
#include "accounts/AccountsHooks.h"
#include "foundation/BaseViewController.h"
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "foundation/photobrowser/LumoZoomingScrollView.h"
#include "messaging/MessagingHooks.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/MenuController.h"
#include "ui/MoviePlayerViewController.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

using Row = ChatViewController::Row;

class ChatScreen : public MessagingFixture {
 protected:
  ChatScreen() {
    start_ = static_cast<std::int64_t>(env.now() * 1000);
    media::AudioSession::sharedInstance().reset();
  }
  ~ChatScreen() override {
    IMCDDeviceManager::sharedInstance()->cancelCurrentRecording();
    media::AudioSession::sharedInstance().reset();
    media::AudioDevices::reset();
    setMessagingHooks({});
    ui::MenuController::sharedMenuController().reset();
    kits::ImagePicker::setShared(nullptr);
  }

  // A message from the teacher to the parent, `seconds` after the test's start.
  kits::ChatMessage received(const std::string& text, double seconds, const std::string& from = "20009") {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeText(text));
    message.from = from;
    message.messageId = "m" + std::to_string(++made_);
    message.timestamp = start_ + static_cast<std::int64_t>(seconds * 1000);
    return message;
  }
  void inject(const std::string& text, double seconds, const std::string& from = "20009") {
    hub->injectMessage(received(text, seconds, from));
    settle();
  }
  // Runs the loop and lays the window out, as a frame on the phone would.
  void settle() {
    env.runUntilIdle();
    env.window().layoutIfNeeded();
    env.runUntilIdle();
  }

  std::shared_ptr<ChatViewController> open(std::shared_ptr<ChatViewController> screen) {
    nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    nav->navigationBar()->setTranslucent(false);  // as the app's navigation
    env.show(nav);
    nav->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }
  std::shared_ptr<ChatViewController> openTeacher() {
    return open(ChatViewController::initWithChatter("20009", false, "李老师", "李老师", ""));
  }

  // The service that answers the short user records ("/04/1") of the parent 20001's requests.
  struct UserRecordService {
    UserRecordService() {
      sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
      EXPECT_TRUE(service.start()) << service.startError();
      sys::Config::set("apiHost", service.host());
      setServerHooks({[] { return std::optional<std::string>("20001"); },
                      [] { return std::optional<std::string>("20001"); }, [] {}});
    }
    ~UserRecordService() {
      net::HttpEngine::closeIdleConnections();
      setServerHooks({});
    }
    fake::FakeService service;
  };
  // Taps the head of `model`'s message and waits for what the tap leads to: a new top screen or
  // `notice` on screen.
  void tapHead(ChatViewController& screen, const std::shared_ptr<MessageModel>& model, const char* notice = nullptr) {
    screen.routerEventWithName(kRouterEventChatHeadImageTapEventName, sys::Json::object(), {{"message", model}});
    for (int i = 0; i < 50 && nav->topViewController().get() == &screen && !(notice && env.findByText(notice)); ++i) {
      env.advance(0.1);
      env.runUntilIdle();
    }
  }

  std::filesystem::path pictureFile(ui::Size size = {120, 80}) {
    auto path = env.root() / "album.png";
    auto bytes = ui::Image::withColor(ui::Color::rgb256(200, 60, 60), size)->pngData();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static std::string pattern(const std::vector<Row>& rows) {
    std::string out;
    for (const auto& row : rows) out += std::holds_alternative<std::string>(row) ? 'T' : 'M';
    return out;
  }
  static std::vector<std::string> texts(const ChatViewController& screen) {
    std::vector<std::string> out;
    for (const auto& row : screen.dataSource())
      if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row)) out.push_back((*model)->content);
    return out;
  }
  std::vector<kits::ChatMessagePtr> stored(const std::string& chatter) {
    auto conversation = me->conversationForChatter(chatter, kits::ChatType::Chat);
    return conversation->loadNumbersOfMessages(1000, INT64_MAX);
  }

  std::int64_t start_ = 0;
  int made_ = 0;
  std::shared_ptr<ui::NavigationController> nav;
};

// --- Time rows ---

TEST_F(ChatScreen, TimeRowsComeFromTheDistanceToTheLastTimeRow) {
  struct Case {
    const char* name;
    std::vector<double> seconds;
    const char* rows;
  };
  const Case cases[] = {
      {"first message always has one", {0}, "TM"},
      {"300 s later: none", {0, 300}, "TMM"},
      {"301 s later: one", {0, 301}, "TMTM"},
      {"five a minute apart", {0, 60, 120, 180, 240}, "TMMMMM"},
      {"sixth six minutes after the first", {0, 60, 120, 180, 240, 360}, "TMMMMMTM"},
      {"earlier by more than 300 s also counts", {1000, 600}, "TMTM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = ChatViewController::initWithChatter("20009", false, "李老师");
    std::vector<kits::ChatMessagePtr> messages;
    for (double s : c.seconds) messages.push_back(std::make_shared<kits::ChatMessage>(received("x", s)));
    EXPECT_EQ(pattern(screen->sortChatSource(messages)), c.rows);
  }
  // The last time row is kept between calls: a message 200 s after the previous batch's only
  // time row gets none.
  auto screen = ChatViewController::initWithChatter("20009", false, "李老师");
  screen->sortChatSource({std::make_shared<kits::ChatMessage>(received("a", 0))});
  EXPECT_EQ(pattern(screen->addChatToMessage(std::make_shared<kits::ChatMessage>(received("b", 200)))), "M");
}

// --- Loading and paging ---

TEST_F(ChatScreen, OpensOnTheLatestPageAndPagesUpKeepingTheRowInView) {
  for (int i = 0; i < 45; ++i) inject("第" + std::to_string(i) + "条", i * 10.0);
  auto screen = openTeacher();
  auto shown = texts(*screen);
  ASSERT_EQ(shown.size(), 20u);
  EXPECT_EQ(shown.front(), "第25条");
  EXPECT_EQ(shown.back(), "第44条");
  const auto rowsBefore = screen->dataSource().size();

  // Scrolled to the very top: the page grows by 20 beyond the rows shown, and the row that was
  // at the top stays at the top of the view.
  screen->tableview()->setContentOffset({0, 0});
  env.runUntilIdle();
  const auto& rows = screen->dataSource();
  ASSERT_GT(rows.size(), rowsBefore);
  EXPECT_EQ(texts(*screen).back(), "第44条");
  auto top = screen->tableview()->indexPathForRowAtPoint({10, screen->tableview()->contentOffset().y + 1});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->row, static_cast<int>(rows.size() - rowsBefore - 1));

  // At the top with nothing older: nothing changes.
  while (texts(*screen).size() < 45) {
    screen->tableview()->setContentOffset({0, 0});
    env.advance(0.3);
    env.runUntilIdle();
  }
  const auto all = screen->dataSource().size();
  screen->tableview()->setContentOffset({0, 0});
  env.advance(0.3);
  env.runUntilIdle();
  EXPECT_EQ(screen->dataSource().size(), all);
  EXPECT_EQ(screen->tableview()->contentOffset().y, 0);
}

// In a desktop window the wheel over the chat scrolls it; turned up to the top, the chat loads the
// earlier messages as a finger's scroll does.
TEST_F(ChatScreen, TheWheelScrollsUpToTheEarlierMessages) {
  for (int i = 0; i < 45; ++i) inject("第" + std::to_string(i) + "条", i * 10.0);
  auto screen = openTeacher();
  ASSERT_EQ(texts(*screen).size(), 20u);
  const ui::Point overTheChat = test::UiEnvironment::centerInWindow(*screen->tableview());
  for (int turn = 0; turn < 100 && texts(*screen).size() == 20; ++turn) {
    env.window().sendWheel(overTheChat, {0, 120});
    env.runUntilIdle();
  }
  EXPECT_GT(texts(*screen).size(), 20u) << "an earlier page came";
  EXPECT_EQ(texts(*screen).back(), "第44条");
}

TEST_F(ChatScreen, EmptyConversationShowsNothingAndIsRemovedOnBack) {
  struct Case {
    bool withMessage;
    bool kept;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.withMessage);
    if (c.withMessage) inject("在吗", 1);
    auto screen = openTeacher();
    EXPECT_EQ(screen->dataSource().empty(), !c.withMessage);
    screen->leftBackNavBar();
    env.runUntilIdle();
    bool listed = false;
    for (const auto& conversation : me->conversations()) listed = listed || conversation->chatter() == "20009";
    EXPECT_EQ(listed, c.kept);
  }
}

// --- Receiving and read state ---

TEST_F(ChatScreen, TakesOnlyItsPartnersMessagesAndAcknowledgesShownTexts) {
  hub->registerAccount("20010", "20010");
  auto screen = openTeacher();
  auto fromTeacher = std::make_shared<kits::ChatMessage>("20001", kits::ChatMessageBody::makeText("你好"));
  peer->asyncSendMessage(fromTeacher);
  settle();
  inject("别的家长", 410, "20010");
  EXPECT_EQ(texts(*screen), std::vector<std::string>{"你好"});

  // Shown while the screen is up: acknowledged to the teacher at once, but unread in the kit's
  // count until the screen goes.
  ASSERT_FALSE(peerEvents->receipts.empty());
  auto conversation = me->conversationForChatter("20009", kits::ChatType::Chat);
  EXPECT_EQ(conversation->unreadMessagesCount(), 1);
  nav->popViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_EQ(conversation->unreadMessagesCount(), 0);
}

TEST_F(ChatScreen, OwnMessagesAlwaysScrollIntoViewReceivedOnlyNearTheBottom) {
  for (int i = 0; i < 20; ++i) inject("旧" + std::to_string(i), i * 10.0);
  auto screen = openTeacher();
  auto table = screen->tableview();
  auto atBottom = [&] {
    return table->contentSize().height - (table->contentOffset().y + table->frame().height()) < 1;
  };
  // Scrolled well up: a received message leaves the view where it is.
  table->setContentOffset({0, 0});
  env.runUntilIdle();
  const double offset = table->contentOffset().y;
  inject("新消息", 500);
  env.advance(1);
  env.runUntilIdle();
  EXPECT_EQ(table->contentOffset().y, offset);
  // One the user sends goes to the bottom.
  screen->didSendText("我发的");
  settle();
  env.advance(1);
  settle();
  EXPECT_TRUE(atBottom());
  // At the bottom, a received one follows too.
  inject("又一条", 600);
  env.advance(1);
  settle();
  EXPECT_TRUE(atBottom());
}

// --- Connection cover ---

TEST_F(ChatScreen, LoginStateChangeCoversTheInputBarOnlyForItsStatusTexts) {
  auto screen = openTeacher();
  ASSERT_FALSE(screen->retryView());
  struct Case {
    const char* name;
    sys::Json info;
    bool covered;
  };
  const Case cases[] = {
      {"2 failed", {{"status", "2"}}, true},  {"6 ignored", {{"status", "6"}}, true},
      {"1 logged in", {{"status", "1"}}, false}, {"5 failed", {{"status", "5"}}, true},
      {"a number", {{"status", 1}}, true},      {"missing", sys::Json::object(), true},
      {"0 ignored", {{"status", "0"}}, true},   {"1 again", {{"status", "1"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sys::NotificationCenter::defaultCenter().post("loginStateChange", nullptr, c.info);
    EXPECT_EQ(screen->retryView() != nullptr, c.covered);
  }
}

TEST_F(ChatScreen, NotLoggedInOpensCovered) {
  me->asyncLogoff(false);
  env.runUntilIdle();
  auto screen = openTeacher();
  ASSERT_TRUE(screen->retryView());
  // The cover lies over the whole input bar.
  EXPECT_EQ(screen->retryView()->frame(), screen->chatToolBar()->bounds());
}

// A chat opened while the service is out of reach shows what the next login brings, each once,
// and what the parent writes then ends sent.
TEST_F(ChatScreen, AChatOpenedBeforeTheLoginShowsWhatTheLoginBrings) {
  inject("早上好", 10);
  me->asyncLogoff(false);
  settle();
  peer->asyncSendMessage(std::make_shared<kits::ChatMessage>("20001", kits::ChatMessageBody::makeText("作业交了吗")));
  peer->asyncSendMessage(std::make_shared<kits::ChatMessage>("20001", kits::ChatMessageBody::makeText("明天见")));
  settle();
  hub->setServerReachable(false);
  me->asyncLogin("20001", "20001", [](const auto&, const auto&) {});
  settle();
  ASSERT_FALSE(me->isLoggedIn());
  auto screen = openTeacher();
  settle();
  EXPECT_EQ(texts(*screen), std::vector<std::string>{"早上好"});

  hub->setServerReachable(true);
  me->asyncLogin("20001", "20001", [](const auto&, const auto&) {});
  settle();
  ASSERT_TRUE(me->isLoggedIn());
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"早上好", "作业交了吗", "明天见"}));

  screen->didSendText("交了");
  settle();
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"早上好", "作业交了吗", "明天见", "交了"}));
  auto last = std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back());
  EXPECT_EQ(last->status(), 2);  // delivered
}

// --- Subtitles ---

TEST_F(ChatScreen, SubtitleIsThePartnersInTheClassOfTheLatestMessage) {
  const sys::Json context = ChatViewController::classChatExtWithClassID("c1", "一班", "王芳妈妈", "李老师 语文");
  EXPECT_EQ(context, (sys::Json{{"classId", "c1"}, {"className", "一班"}, {"fromSubTitle", "王芳妈妈"},
                                {"toSubTitle", "李老师 语文"}}));
  EXPECT_EQ(ChatViewController::classChatExtWithClassID("null", "(null)", "", "x")["classId"], "");

  // Opened in a class context: its "toSubTitle".
  auto inClass = open(ChatViewController::initWithChatter("20009", "李老师", "李老师", "", "王芳妈妈", context));
  EXPECT_EQ(inClass->chatSubTitle(), "李老师 语文");
  EXPECT_EQ(inClass->navSubTitle(), "李老师 语文");

  // A received latest message in a class: the sender's "fromSubTitle"; one the user sent: its
  // "toSubTitle".
  auto message = received("作业", 1);
  message.setExt({{"classInfo", {{"classId", "c1"}, {"fromSubTitle", "李老师 数学"}, {"toSubTitle", "王芳妈妈"}}}});
  hub->injectMessage(message);
  env.runUntilIdle();
  EXPECT_EQ(openTeacher()->chatSubTitle(), "李老师 数学");
}

// --- Sending ---

TEST_F(ChatScreen, TextsAreTrimmedOfSpacesAndTabsOnly) {
  auto screen = openTeacher();
  struct Case {
    const char* typed;
    const char* sent;  // null: nothing sent
  };
  const Case cases[] = {
      {"  你好  ", "你好"}, {"   ", nullptr}, {"\t\t", nullptr}, {"第一行\n", "第一行\n"}, {"\ta b\t", "a b"},
      {"a\nb", "a\nb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto before = stored("20009").size();
    screen->didSendText(c.typed);
    env.runUntilIdle();
    const auto after = stored("20009");
    if (!c.sent) {
      EXPECT_EQ(after.size(), before);
      continue;
    }
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back()->messageBodies.front().text, c.sent);
    EXPECT_EQ(texts(*screen).back(), c.sent);
  }
}

TEST_F(ChatScreen, AtSignOpensTheMemberChooserOnlyInACachedGroup) {
  int chooserMade = 0;
  MessagingHooks hooks;
  hooks.memberChooser = [&](const ZQVChatGroupModel&, std::function<void(const std::string&)> chosen) {
    ++chooserMade;
    chosen("张三");
    return std::make_shared<ui::ViewController>();
  };
  setMessagingHooks(hooks);
  auto group = std::make_shared<ZQVChatGroupModel>();
  group->imGroupId = "g-cached";
  group->groupName = "家长群";
  ZQVChatManager::sharedInstance()->setGroupInfo({group});

  struct Case {
    const char* name;
    std::shared_ptr<ChatViewController> screen;
    int made;
  };
  const Case cases[] = {
      {"one to one", ChatViewController::initWithChatter("20009", false, "李老师"), 0},
      {"group not cached", ChatViewController::initWithChatter("g-other", true, "群"), 0},
      {"cached group", ChatViewController::initWithChatter("g-cached", true, "家长群"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chooserMade = 0;
    open(c.screen);
    c.screen->inputTextIsAt(*c.screen->chatToolBar()->inputTextView());
    env.advance(0.2);
    env.runUntilIdle();
    EXPECT_EQ(chooserMade, c.made);
    if (c.made) {
      EXPECT_NE(c.screen->chatToolBar()->inputTextView()->text().find("张三"), std::string::npos);
    }
  }
}

TEST_F(ChatScreen, VoiceFileNamesRunSecondsAndTheRandomPartTogether) {
  struct Case {
    std::int64_t seconds;
    int random;
    const char* name;
  };
  for (const Case c : {Case{1700000000, 42, "170000000042"}, Case{1700000000, 7, "17000000007"},
                       Case{1700000000, 99999, "170000000099999"}, Case{1700000000, 0, "17000000000"}}) {
    EXPECT_EQ(ChatViewController::voiceFileName(c.seconds, c.random), c.name);
  }
}

// The first press records at once; a refusal, known only once the user has answered, drops what it
// recorded. Once refused, a press records nothing.
TEST_F(ChatScreen, ARefusedMicrophoneDropsTheFirstPressAndStopsTheNext) {
  auto screen = openTeacher();
  auto& session = media::AudioSession::sharedInstance();
  media::AudioDevices::setInput(media::ScriptedInput::tone(440, 5.0));
  auto overlay = std::make_shared<ui::View>(ui::Rect(0, 0, 140, 140));

  session.setRecordPermissionAnswer(false);
  screen->didStartRecordingVoiceAction(*overlay);
  EXPECT_TRUE(IMCDDeviceManager::sharedInstance()->isRecording());
  EXPECT_TRUE(overlay->superview());
  env.runUntilIdle();
  EXPECT_FALSE(IMCDDeviceManager::sharedInstance()->isRecording());
  EXPECT_FALSE(overlay->superview());
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front()->title(), "无法录音");
  alerts.front()->dismissWithClickedButtonIndex(0, false);
  env.advance(2.0);
  screen->didFinishRecoingVoiceAction(*overlay);
  env.runUntilIdle();
  EXPECT_TRUE(stored("20009").empty());
  EXPECT_FALSE(env.findByText("录音时间过短"));

  screen->didStartRecordingVoiceAction(*overlay);
  EXPECT_FALSE(IMCDDeviceManager::sharedInstance()->isRecording());
  EXPECT_FALSE(overlay->superview());
  env.runUntilIdle();
  alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front()->title(), "无法录音");
  alerts.front()->dismissWithClickedButtonIndex(0, false);
  screen->didFinishRecoingVoiceAction(*overlay);
  env.runUntilIdle();
  EXPECT_TRUE(stored("20009").empty());
}

// A held voice key whose touch a screen change takes away ends as a release outside it does: the
// recording is dropped, its overlay goes, nothing is sent.
TEST_F(ChatScreen, AHeldVoiceKeyCancelledByAScreenChangeDropsTheRecording) {
  media::AudioDevices::setInput(media::ScriptedInput::tone(440, 5.0));
  media::AudioSession::sharedInstance().setRecordPermissionAnswer(true);
  media::AudioSession::sharedInstance().requestRecordPermission(nullptr);
  env.runUntilIdle();
  auto screen = openTeacher();
  auto bar = screen->chatToolBar();
  env.tap(*bar->styleChangeButton());
  settle();
  auto key = bar->recordButton();
  ASSERT_TRUE(test::UiEnvironment::isShown(*key));
  const ui::Point at = test::UiEnvironment::centerInWindow(*key);
  ASSERT_EQ(env.window().sendTouch(7, ui::TouchPhase::Began, at), key);
  env.runUntilIdle();
  env.advance(2.0);
  ASSERT_TRUE(IMCDDeviceManager::sharedInstance()->isRecording());
  ASSERT_TRUE(bar->recordView()->window());

  // Another screen comes over the chat while the finger is still down.
  nav->pushViewController(std::make_shared<ui::ViewController>(), true);
  env.advance(1.0);
  env.window().sendTouch(7, ui::TouchPhase::Ended, at);
  settle();
  EXPECT_FALSE(IMCDDeviceManager::sharedInstance()->isRecording());
  EXPECT_FALSE(bar->recordView()->superview());
  EXPECT_FALSE(std::dynamic_pointer_cast<IMRecordView>(bar->recordView())->isMetering());
  EXPECT_TRUE(stored("20009").empty());
}

TEST_F(ChatScreen, ATooShortRecordingShowsItsNoticeAndPausesTheButton) {
  media::AudioDevices::setInput(media::ScriptedInput::tone(440, 0.5));
  media::AudioSession::sharedInstance().setRecordPermissionAnswer(true);
  media::AudioSession::sharedInstance().requestRecordPermission(nullptr);
  env.runUntilIdle();
  auto screen = openTeacher();
  auto overlay = std::make_shared<ui::View>(ui::Rect(0, 0, 140, 140));
  screen->didStartRecordingVoiceAction(*overlay);
  env.runUntilIdle();
  ASSERT_TRUE(IMCDDeviceManager::sharedInstance()->isRecording());
  env.advance(0.3);
  screen->didFinishRecoingVoiceAction(*overlay);
  env.runUntilIdle();
  EXPECT_TRUE(env.findByText("录音时间过短"));
  auto button = screen->chatToolBar()->recordButton();
  EXPECT_FALSE(button->isEnabled());
  env.advance(1.05);
  env.runUntilIdle();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(env.findByText("录音时间过短"));
  EXPECT_TRUE(stored("20009").empty());

  // A long enough one goes out as a voice message named "audio".
  screen->didStartRecordingVoiceAction(*overlay);
  env.runUntilIdle();
  env.advance(2.5);
  screen->didFinishRecoingVoiceAction(*overlay);
  env.runUntilIdle();
  auto sent = stored("20009");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.back()->messageBodies.front().type, kits::BodyType::Voice);
  EXPECT_EQ(sent.back()->messageBodies.front().displayName, "audio");
}

TEST_F(ChatScreen, APictureShowsBeforeTheKitConfirmsIt) {
  hub->setSendPolicy(kits::ChatHub::SendPolicy::Hold);
  auto picker = std::make_shared<kits::LocalImagePicker>();
  picker->setChoices({pictureFile()});
  kits::ImagePicker::setShared(picker);
  auto screen = openTeacher();
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  screen->moreViewPhotoAction(*more);
  env.runUntilIdle();
  kits::ImagePicker::setShared(nullptr);
  settle();
  ASSERT_EQ(screen->dataSource().size(), 2u);  // time row and picture
  const auto& model = std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back());
  EXPECT_EQ(model->type, 2);
  EXPECT_NE(model->status(), 2);
  // The bubble draws the picture itself, not the download-failure picture.
  auto drawn = [&]() -> std::optional<ui::Color> {
    for (const auto& bubble : env.findAllOf<IMChatImageBubbleView>()) {
      auto image = bubble->imageView()->image();
      if (!image || image == ui::Image::named("imageDownloadFail.png")) return std::nullopt;
      return image->pixelColor(image->pixelWidth() / 2, image->pixelHeight() / 2);
    }
    return std::nullopt;
  };
  auto before = drawn();
  ASSERT_TRUE(before);
  EXPECT_NEAR(before->r, 200.0 / 256, 0.05);
  EXPECT_NEAR(before->g, 60.0 / 256, 0.05);
  hub->settleAllSends();
  settle();
  EXPECT_EQ(std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back())->status(), 2);
  EXPECT_TRUE(drawn());
}

TEST_F(ChatScreen, AVoiceThatCannotBeFetchedStaysUnplayedAndUnacknowledged) {
  auto screen = openTeacher();
  const auto voice = env.root() / "lost.amr";
  std::ofstream(voice, std::ios::binary) << "#!AMR\n";
  // The service loses the file before it reaches the parent's kit.
  hub->setSendPolicy(kits::ChatHub::SendPolicy::Hold);
  auto sent = std::make_shared<kits::ChatMessage>("20001", kits::ChatMessageBody::makeVoice(voice.string(), 2));
  peer->asyncSendMessage(sent);
  env.runUntilIdle();
  auto file = hub->fileForRemotePath(sent->messageBodies.front().remotePath);
  ASSERT_TRUE(file);
  std::filesystem::remove(*file);
  hub->settleAllSends();
  settle();
  auto model = std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back());
  ASSERT_EQ(model->type, 5);
  EXPECT_EQ(model->message->messageBodies.front().attachmentDownloadStatus, kits::DownloadStatus::Failed);

  screen->routerEventWithName(kRouterEventAudioBubbleTapEventName, sys::Json::object(), {{"message", model}});
  env.runUntilIdle();
  EXPECT_TRUE(env.findByText("正在下载语音，稍后点击"));
  EXPECT_FALSE(screen->isPlayingAudio());
  // Asked again and failed again: still nothing played, marked or acknowledged.
  settle();
  screen->routerEventWithName(kRouterEventAudioBubbleTapEventName, sys::Json::object(),
                              {{"message", std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back())}});
  env.runUntilIdle();
  EXPECT_FALSE(screen->isPlayingAudio());
  auto stored = me->conversationForChatter("20009", kits::ChatType::Chat)->loadMessageWithId(sent->messageId);
  EXPECT_FALSE(stored->isReadAcked);
  EXPECT_FALSE(MessageModelManager::modelWithMessage(stored)->isPlayed);
  EXPECT_EQ(peerEvents->count("read by 20001"), 0);
}

// The kit writes a received picture's thumbnail and a voice's file into its message on the main
// loop when their fetch ends, while the chat builds those messages' rows on its own queue. The rows
// come out right, each holding the kit's message with what was fetched; the queue never reads an
// object the main loop writes (a thread sanitizer build reports it if it does).
TEST_F(ChatScreen, AttachmentsFetchedWhileTheirRowsAreBuiltReachTheRows) {
  auto screen = openTeacher();
  const auto picture = pictureFile();
  const auto voice = env.root() / "hello.amr";
  std::ofstream(voice, std::ios::binary) << "#!AMR\n";
  constexpr int kSent = 8;
  hub->setSendPolicy(kits::ChatHub::SendPolicy::Hold);
  for (int i = 0; i < kSent; ++i) {
    auto body = i % 2 ? kits::ChatMessageBody::makeVoice(voice.string(), 2)
                      : kits::ChatMessageBody::makeImage(picture.string());
    peer->asyncSendMessage(std::make_shared<kits::ChatMessage>("20001", body));
  }
  env.runUntilIdle();
  hub->settleAllSends();  // all arrive together: fetches end while rows are being built
  settle();

  const auto& received = recorders[0]->received;
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kSent));
  std::vector<std::shared_ptr<MessageModel>> models;
  for (const auto& row : screen->dataSource())
    if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row)) models.push_back(*model);
  ASSERT_EQ(models.size(), static_cast<std::size_t>(kSent));
  for (int i = 0; i < kSent; ++i) {
    SCOPED_TRACE(i);
    const auto& model = models[static_cast<std::size_t>(i)];
    EXPECT_EQ(model->message, received[static_cast<std::size_t>(i)]) << "the row holds the kit's message";
    const auto& body = model->message->messageBodies.front();
    if (i % 2) {
      EXPECT_EQ(body.attachmentDownloadStatus, kits::DownloadStatus::Succeeded);
      EXPECT_EQ(model->localPath, body.localPath) << "the row shows the fetched voice";
      EXPECT_FALSE(model->localPath.empty());
      EXPECT_FALSE(model->isPlayed);
      EXPECT_EQ(model->message->ext().value("isPlayed", true), false) << "the first mark reaches the kit's message";
    } else {
      EXPECT_EQ(body.thumbnailDownloadStatus, kits::DownloadStatus::Succeeded);
      EXPECT_TRUE(model->thumbnailImage) << "the row shows the fetched thumbnail";
    }
  }

  // The row of a picture rebuilt while a tap asks for its thumbnail again: the kit marks the
  // message as downloading at once, on the main loop, while the queue builds the row.
  const auto& first = received.front();
  screen->reloadTableViewDataWithMessage(first);
  me->asyncFetchMessageThumbnail(first, {});
  settle();
  std::shared_ptr<MessageModel> row;
  for (const auto& shown : screen->dataSource()) {
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&shown);
    if (model && (*model)->messageId() == first->messageId) row = *model;
  }
  ASSERT_TRUE(row);
  EXPECT_EQ(row->message, first);
  EXPECT_EQ(first->messageBodies.front().thumbnailDownloadStatus, kits::DownloadStatus::Succeeded);
  EXPECT_TRUE(row->thumbnailImage);
}

// --- Message actions ---

TEST_F(ChatScreen, RouterEventsReachTheirHandlers) {
  auto screen = openTeacher();
  auto app = ui::Application::shared();
  const auto openedBefore = app->openedURLs().size();

  // Links open only on the web, whatever the case of their scheme.
  for (const char* url : {"https://vavo.example/a", "tel:10086", "Http://vavo.example/b", "file:///etc/passwd",
                          "HTTPS://vavo.example/c", "javascript:alert(1)", "httpx://vavo.example/d"})
    screen->routerEventWithName(kRouterEventTextURLTapEventName, {{"url", url}}, {});
  EXPECT_EQ(std::vector<std::string>(app->openedURLs().begin() + long(openedBefore), app->openedURLs().end()),
            (std::vector<std::string>{"https://vavo.example/a", "Http://vavo.example/b", "HTTPS://vavo.example/c"}));

  // A location opens the map with one pin there.
  kits::ChatMessage place("20001", kits::ChatMessageBody::makeLocation(39.9, 116.4, "北京"));
  place.messageId = "loc";
  auto model = MessageModelManager::modelWithMessage(place);
  screen->routerEventWithName(kRouterEventLocationBubbleTapEventName, sys::Json::object(), {{"message", model}});
  env.runUntilIdle();
  auto map = std::dynamic_pointer_cast<LocationViewController>(nav->topViewController());
  ASSERT_TRUE(map);
  ASSERT_EQ(map->mapView()->annotations().size(), 1u);
  EXPECT_DOUBLE_EQ(map->mapView()->annotations().front()->coordinate.latitude, 39.9);
  nav->popViewControllerAnimated(false);
  env.runUntilIdle();

  // An unknown event ends at the screen and changes nothing.
  const auto rows = screen->dataSource().size();
  screen->routerEventWithName("somethingElse", sys::Json::object(), {{"message", model}});
  EXPECT_EQ(screen->dataSource().size(), rows);
  EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(ChatScreen, DeleteTakesItsTimeRowOnlyWhenNothingElseIsUnderIt) {
  struct Case {
    const char* name;
    std::vector<double> seconds;  // one message each
    int deleted;                  // index among the messages
    const char* left;
  };
  const Case cases[] = {
      {"only message under its time row", {0, 1000}, 0, "TM"},
      {"one of two under a time row", {0, 10}, 0, "TM"},
      {"second of two", {0, 10}, 1, "TM"},
      {"last message alone under its row", {0, 1000}, 1, "TM"},
      {"middle one alone", {0, 1000, 2000}, 1, "TMTM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hub->registerAccount("p" + std::to_string(made_), "x");
    const std::string teacher = "p" + std::to_string(made_);
    for (double s : c.seconds) inject("m", s, teacher);
    auto screen = open(ChatViewController::initWithChatter(teacher, false, "老师"));
    ASSERT_EQ(texts(*screen).size(), c.seconds.size());
    int seen = -1;
    std::string id;
    for (const auto& row : screen->dataSource())
      if (const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&row); m && ++seen == c.deleted)
        id = (*m)->messageId();
    int rowIndex = 0;
    for (std::size_t i = 0; i < screen->dataSource().size(); ++i) {
      const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&screen->dataSource()[i]);
      if (m && (*m)->messageId() == id) rowIndex = static_cast<int>(i);
    }
    screen->tableview()->scrollToRowAtIndexPath(ui::IndexPath{0, rowIndex}, ui::TableViewScrollPosition::Middle,
                                                false);
    screen->showMenuForRow(rowIndex);
    screen->deleteMenuAction();
    env.runUntilIdle();
    EXPECT_EQ(pattern(screen->dataSource()), c.left);
    EXPECT_FALSE(screen->longPressMessageId());
    auto conversation = me->conversationForChatter(teacher, kits::ChatType::Chat);
    EXPECT_FALSE(conversation->loadMessageWithId(id));
  }
}

TEST_F(ChatScreen, DeleteAfterAPageLoadedAboveRemovesTheMessagePressed) {
  for (int i = 0; i < 30; ++i) inject("第" + std::to_string(i) + "条", i * 1000.0);
  auto screen = openTeacher();
  const int last = static_cast<int>(screen->dataSource().size()) - 1;
  screen->tableview()->scrollToRowAtIndexPath(ui::IndexPath{0, last}, ui::TableViewScrollPosition::Bottom, false);
  screen->showMenuForRow(last);
  ASSERT_TRUE(screen->longPressMessageId());
  // A page comes in above before the user picks "删除".
  screen->tableview()->setContentOffset({0, 0});
  env.runUntilIdle();
  ASSERT_EQ(texts(*screen).size(), 30u);
  screen->deleteMenuAction();
  env.runUntilIdle();
  auto shown = texts(*screen);
  EXPECT_EQ(shown.size(), 29u);
  EXPECT_EQ(shown.back(), "第28条");
  EXPECT_EQ(shown.front(), "第0条");
}

TEST_F(ChatScreen, MenuOffersCopyOnlyForTextsAndCopiesTheText) {
  inject("复制我", 1);
  auto screen = openTeacher();
  ASSERT_EQ(pattern(screen->dataSource()), "TM");
  screen->showMenuForRow(0);  // a time row: no menu
  EXPECT_FALSE(screen->longPressMessageId());
  screen->showMenuForRow(1);
  auto& menu = ui::MenuController::sharedMenuController();
  ASSERT_EQ(menu.menuItems().size(), 2u);
  EXPECT_EQ(menu.menuItems()[0].title, "复制");
  EXPECT_EQ(menu.menuItems()[1].title, "删除");
  screen->copyMenuAction();
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string().value_or(""), "复制我");
  EXPECT_FALSE(screen->longPressMessageId());

  // A picture gets "删除" only.
  auto picker = std::make_shared<kits::LocalImagePicker>();
  picker->setChoices({pictureFile()});
  kits::ImagePicker::setShared(picker);
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  screen->moreViewPhotoAction(*more);
  env.runUntilIdle();
  kits::ImagePicker::setShared(nullptr);
  const int pictureRow = static_cast<int>(screen->dataSource().size()) - 1;
  screen->tableview()->scrollToRowAtIndexPath(ui::IndexPath{0, pictureRow}, ui::TableViewScrollPosition::Bottom,
                                              false);
  screen->showMenuForRow(pictureRow);
  ASSERT_EQ(menu.menuItems().size(), 1u);
  EXPECT_EQ(menu.menuItems()[0].title, "删除");
}

// A hold whose menu cannot show (another screen covered the chat as the press began) is over: the
// held message shown again later, after the parent came back and scrolled away from it (a page
// loads above) and back, or when the list reloads, brings no menu up.
TEST_F(ChatScreen, AHoldWhoseMenuCouldNotShowBringsNoMenuLater) {
  for (int i = 0; i < 30; ++i) inject("第" + std::to_string(i) + "条", i * 1000.0);
  auto screen = openTeacher();
  auto table = screen->tableview();
  auto showRow = [&](int row) {
    table->scrollToRowAtIndexPath(ui::IndexPath{0, row}, ui::TableViewScrollPosition::Bottom, false);
    settle();
  };
  const int last = static_cast<int>(screen->dataSource().size()) - 1;
  showRow(last);
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  settle();
  ASSERT_FALSE(table->window());
  screen->showMenuForRow(last);
  const auto held = screen->longPressMessageId();
  ASSERT_TRUE(held) << "the message was held";
  auto heldRow = [&] {
    for (std::size_t i = 0; i < screen->dataSource().size(); ++i) {
      const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&screen->dataSource()[i]);
      if (m && (*m)->messageId() == *held) return static_cast<int>(i);
    }
    return -1;
  };
  auto& menu = ui::MenuController::sharedMenuController();
  ASSERT_FALSE(menu.isMenuVisible());
  env.advance(1);
  settle();

  nav->popViewControllerAnimated(false);
  settle();
  EXPECT_FALSE(menu.isMenuVisible()) << "back in the chat";
  showRow(0);
  ASSERT_GE(heldRow(), 0);
  showRow(heldRow());
  ASSERT_TRUE(table->cellForRowAtIndexPath(ui::IndexPath{0, heldRow()})) << "the held message shows";
  EXPECT_FALSE(menu.isMenuVisible()) << "scrolled away and back";
  table->reloadData();
  settle();
  EXPECT_FALSE(menu.isMenuVisible()) << "reloaded";
}

TEST_F(ChatScreen, ClearingTheHistory) {
  auto group = ChatViewController::initWithChatter("g1", true, "家长群");
  open(group);
  // Nothing to clear: only the notice.
  group->removeAllMessages(std::string("g1"));
  EXPECT_TRUE(env.findByText("消息已经清空"));
  env.advance(3);
  env.runUntilIdle();

  kits::ChatMessage inGroup("g1", kits::ChatMessageBody::makeText("群消息"), kits::ChatType::GroupChat);
  inGroup.from = "g1";
  inGroup.groupSenderName = "20009";
  inGroup.messageId = "gm1";
  inGroup.timestamp = start_;
  hub->putGroup({"g1", "家长群", "20009", {"20001", "20009"}});
  hub->injectMessage(inGroup);
  env.runUntilIdle();
  ASSERT_EQ(texts(*group).size(), 1u);

  // Another group's id: ignored.
  sys::NotificationCenter::defaultCenter().post("RemoveAllMessages", nullptr, {{"groupId", "g2"}});
  EXPECT_EQ(texts(*group).size(), 1u);
  // Its own id: emptied in the list and in the kit.
  sys::NotificationCenter::defaultCenter().post("RemoveAllMessages", nullptr, {{"groupId", "g1"}});
  EXPECT_TRUE(group->dataSource().empty());
  EXPECT_FALSE(group->conversation()->latestMessage());

  // From the person card: asks first; "确定" clears.
  inject("一条", 5);
  auto person = openTeacher();
  person->clearMsgAction();
  env.runUntilIdle();
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front()->message(), "删除此聊天记录");
  EXPECT_FALSE(person->dataSource().empty());
  auto confirm = env.findByText("确定");
  ASSERT_TRUE(confirm);
  env.tap(*confirm);
  env.runUntilIdle();
  EXPECT_TRUE(person->dataSource().empty());
  EXPECT_FALSE(person->conversation()->latestMessage());
}

TEST_F(ChatScreen, AFailedSendIsResentFromItsRow) {
  hub->setSendPolicy(kits::ChatHub::SendPolicy::Fail, kits::chatError(300, "offline"));
  auto screen = openTeacher();
  screen->didSendText("重发我");
  env.runUntilIdle();
  const auto& model = std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back());
  ASSERT_EQ(model->status(), 3);
  hub->setSendPolicy(kits::ChatHub::SendPolicy::Deliver);
  screen->resendMessageOfModel(model);
  env.runUntilIdle();
  EXPECT_EQ(std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back())->status(), 2);
  EXPECT_EQ(texts(*screen).size(), 1u);
}

TEST_F(ChatScreen, OwnHeadOpensTheProfileInBothChatTypes) {
  int profiles = 0;
  std::shared_ptr<ui::ViewController> profile;
  MessagingHooks hooks;
  hooks.ownProfile = [&] {
    ++profiles;
    profile = std::make_shared<ui::ViewController>();
    return profile;
  };
  setMessagingHooks(hooks);
  UserRecordService users;
  auto screen = openTeacher();
  screen->didSendText("我自己");
  env.runUntilIdle();
  const auto& model = std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back());
  // The own record is asked for first: without it, the notice and no profile.
  users.service.reply("/04/1", fake::Reply::withStatus(500));
  tapHead(*screen, model, "网络异常稍后重试");
  EXPECT_TRUE(env.findByText("网络异常稍后重试"));
  EXPECT_EQ(profiles, 0);
  EXPECT_EQ(nav->topViewController(), screen);
  env.advance(3);
  const sys::Json me = {{"userId", "20001"}, {"realName", "王芳"}, {"userType", "G"}, {"status", "1"}};
  users.service.reply("/04/1", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", me}}));
  tapHead(*screen, model);
  EXPECT_EQ(profiles, 1);
  EXPECT_EQ(nav->topViewController(), profile);
  const auto asked = users.service.requestsTo("/04/1");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked.back().params.value("userId", ""), "20001");

  // In a group the user is found among the stored members.
  hub->putGroup({"g1", "三年级二班", "20009", {"20009", "20001"}, true});
  ZQVChatGroupModel group{"三年级二班", "g1", "101"};
  ASSERT_TRUE(ZQVChatGroupListDB::insertOrUpdateGroups({std::make_shared<ZQVChatGroupModel>(group)}));
  auto self = std::make_shared<ZQVChatGroupMember>();
  self->groupId = "101";
  self->userId = "20001";
  self->realName = "王芳";
  ASSERT_TRUE(ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({self}, "101"));
  auto groupScreen = open(ChatViewController::initWithChatter("g1", true, "三年级二班"));
  groupScreen->didSendText("大家好");
  env.runUntilIdle();
  const auto& groupModel = std::get<std::shared_ptr<MessageModel>>(groupScreen->dataSource().back());
  groupScreen->routerEventWithName(kRouterEventChatHeadImageTapEventName, sys::Json::object(),
                                   {{"message", groupModel}});
  env.runUntilIdle();
  EXPECT_EQ(profiles, 2);
  EXPECT_EQ(nav->topViewController(), profile);
}

TEST_F(ChatScreen, VideoPlaysInTheMoviePlayerAndFailuresGiveTheirHints) {
  ui::MoviePlayerViewController::clearPlayed();
  auto screen = openTeacher();
  // An attachment the kit cannot fetch: the hint, nothing played.
  kits::ChatMessage video("20001", kits::ChatMessageBody::makeVideo("", 3));
  video.messageId = "v-missing";
  video.messageBodies.front().remotePath = "missing/remote";
  auto model = MessageModelManager::modelWithMessage(video);
  screen->chatVideoCellPressed(model);
  env.runUntilIdle();
  env.advance(1);
  EXPECT_TRUE(env.findByText("视频获取失败!"));
  EXPECT_TRUE(ui::MoviePlayerViewController::playedURLs().empty());

  screen->playVideoWithVideoPath("/tmp/clip.mp4");
  env.runUntilIdle();
  auto player = std::dynamic_pointer_cast<ui::MoviePlayerViewController>(nav->presentedViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->contentURL(), "file:///tmp/clip.mp4");
  EXPECT_EQ(player->movieSourceType(), ui::MovieSourceType::File);
  EXPECT_EQ(ui::MoviePlayerViewController::playedURLs(), std::vector<std::string>{"file:///tmp/clip.mp4"});
}

TEST_F(ChatScreen, TheSendersHeadOpensTheirCardWithTheNameTheyGave) {
  UserRecordService users;
  const sys::Json teacher = {{"userId", "20009"}, {"realName", "李建国"}, {"avatar", "http://pic/li.png"},
                             {"userType", "T"},   {"mobile", "13900000009"}, {"isImUser", "0"}, {"status", "0"}};
  auto message = received("请看作业", 1);
  message.setExt({{"fromConversavtionName", "李老师"}, {"fromAvatar", "http://pic/class-li.png"}});
  hub->injectMessage(message);
  settle();
  auto screen = openTeacher();
  auto model = std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back());

  struct Case {
    const char* name;
    fake::Reply reply;
    const char* notice;  // null: the card opens
  };
  const Case cases[] = {
      {"service's message", fake::Reply::json({{"result", "0"}, {"msg", "用户不存在"}, {"data", nullptr}}), "用户不存在"},
      {"transport failure", fake::Reply::withStatus(500), "网络异常稍后重试"},
      {"found", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", teacher}}), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    users.service.reply("/04/1", c.reply);
    tapHead(*screen, model, c.notice);
    if (c.notice) {
      EXPECT_TRUE(env.findByText(c.notice));
      EXPECT_EQ(nav->topViewController(), screen);
      env.advance(3);
      env.runUntilIdle();
      continue;
    }
    auto card = std::dynamic_pointer_cast<ZQVContactCardViewController>(nav->topViewController());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->personModel()->realName, "李老师");
    EXPECT_EQ(card->personModel()->avatar, "http://pic/class-li.png");
    EXPECT_EQ(card->personModel()->isImUser, "1");
    EXPECT_EQ(card->personModel()->mobile, "13900000009");
  }
  nav->popToViewController(screen, false);
  env.runUntilIdle();
}

TEST_F(ChatScreen, OutsideAClassTheSendersHeadStoresTheNameAndPictureTheyGave) {
  UserRecordService users;
  const sys::Json teacher = {{"userId", "20009"}, {"realName", "李建国"}, {"avatar", "http://pic/li.png"},
                             {"userType", "T"},   {"mobile", "13900000009"}, {"isImUser", "0"}, {"status", "1"}};
  users.service.reply("/04/1", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", teacher}}));
  struct Case {
    const char* name;
    sys::Json ext;
    const char* storedName;
    const char* storedAvatar;
  };
  const sys::Json classInfo = {{"classId", "101"}, {"className", "三年级二班"}, {"fromSubTitle", "语文"}, {"toSubTitle", ""}};
  const Case cases[] = {
      {"no class context", {{"fromConversavtionName", "李老师"}, {"fromAvatar", "http://pic/class-li.png"}},
       "李老师", "http://pic/class-li.png"},
      {"empty class context",
       {{"fromConversavtionName", "李老师"}, {"fromAvatar", ""}, {"classInfo", sys::Json::object()}}, "李老师", ""},
      {"class context", {{"fromConversavtionName", "李老师"}, {"fromAvatar", "http://pic/class-li.png"}, {"classInfo", classInfo}},
       "李建国", "http://pic/li.png"},
      {"names nobody", {{"fromAvatar", "http://pic/other.png"}}, "李建国", "http://pic/li.png"},
  };
  int seconds = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZQVSimpleUserInfoDB::removeUserInfoWithUserID("20009");  // the record comes from the service each time
    auto message = received(c.name, seconds++);
    message.setExt(c.ext);
    hub->injectMessage(message);
    settle();
    auto screen = openTeacher();
    auto model = std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back());
    tapHead(*screen, model);
    ASSERT_TRUE(std::dynamic_pointer_cast<ZQVContactCardViewController>(nav->topViewController()));
    auto stored = ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20009");
    ASSERT_TRUE(stored);
    EXPECT_EQ(str(stored->realName), c.storedName);
    EXPECT_EQ(str(stored->avatar), c.storedAvatar);
    EXPECT_EQ(str(stored->mobile), "13900000009") << "the rest stays as the service said";
  }
}

TEST_F(ChatScreen, ScreenshotShowsTheTeachersTextTheOwnReplyAndTheInputBar) {
  inject("明天带彩笔", 1);
  auto screen = openTeacher();
  screen->didSendText("好的，谢谢老师");
  settle();
  env.advance(1);
  settle();
  const auto path = std::filesystem::current_path() / "screenshots" / "messaging" / "chat-teacher.png";
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(env.screenshot(path));
  const QImage shot = env.snapshot();
  EXPECT_FALSE(test::UiEnvironment::showsPlaceholder(shot));
  EXPECT_TRUE(env.findByText("李老师"));
  // The own reply's bubble is green, the teacher's white, and the input bar lies below the list.
  auto ownCell = std::dynamic_pointer_cast<IMChatViewCell>(
      screen->tableview()->cellForRowAtIndexPath({0, static_cast<int>(screen->dataSource().size()) - 1}));
  ASSERT_TRUE(ownCell);
  const auto own = ownCell->bubbleView();
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, own->convertPoint({6, own->frame().size.height / 2}, nullptr)),
                         ui::Color::fromHex("#A6E15F").value()));
  auto theirCell = std::dynamic_pointer_cast<IMChatViewCell>(screen->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(theirCell);
  const auto theirs = theirCell->bubbleView();
  EXPECT_TRUE(test::near(
      test::UiEnvironment::colorAt(shot, theirs->convertPoint({theirs->frame().size.width - 6, 6}, nullptr)),
      ui::Color::white()));
  const auto bar = test::UiEnvironment::frameInWindow(*screen->chatToolBar());
  const auto table = test::UiEnvironment::frameInWindow(*screen->tableview());
  EXPECT_NEAR(bar.y(), table.y() + table.height(), 1);
  EXPECT_NEAR(bar.y() + bar.height(), env.window().bounds().height(), 1);
}

// Faces are drawn in colour wherever they show: the teacher's code comes as a face in a white
// bubble, and every key of the face panel shows its face on the panel's grey; a face tapped there
// goes out and shows in the parent's own bubble too.
TEST_F(ChatScreen, FacesShowInColourInBubblesAndOnTheFacePanel) {
  inject("早上好[):][:D]", 1);
  auto screen = openTeacher();
  settle();
  auto toolBar = screen->chatToolBar();
  env.tap(*toolBar->faceButton());
  env.advance(0.5);
  settle();
  auto panel = std::dynamic_pointer_cast<IMFaceView>(toolBar->faceView());
  ASSERT_TRUE(panel);
  auto keyTitled = [&](const std::string& title) {
    for (const auto& key : panel->facialView()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(key); button && button->currentTitle() == title) return button;
    return std::shared_ptr<ui::Button>();
  };
  ASSERT_TRUE(keyTitled("😊") && keyTitled("发送"));
  env.tap(*keyTitled("😊"));
  env.tap(*keyTitled("发送"));
  env.advance(1);
  settle();
  ASSERT_EQ(texts(*screen), (std::vector<std::string>{"早上好😊😃", "😊"}));
  const auto path = std::filesystem::current_path() / "screenshots" / "messaging" / "chat-faces.png";
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(env.screenshot(path));
  const QImage shot = env.snapshot();

  auto bubbleText = [&](const std::string& content) {
    int row = 0;
    for (const auto& shown : screen->dataSource()) {
      const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&shown);
      if (model && (*model)->content == content) break;
      ++row;
    }
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(screen->tableview()->cellForRowAtIndexPath({0, row}));
    auto bubble = cell ? std::dynamic_pointer_cast<IMChatTextBubbleView>(cell->bubbleView()) : nullptr;
    return bubble ? test::UiEnvironment::frameInWindow(*bubble->textLabel()) : ui::Rect();
  };
  // Two faces of 16 points at two pixels a point; black text on white has no colour at all.
  EXPECT_GT(test::UiEnvironment::colourfulPixels(shot, bubbleText("早上好😊😃")), 300) << "the teacher's faces";
  int keys = 0;
  for (const auto& key : panel->facialView()->subviews()) {
    auto button = std::dynamic_pointer_cast<ui::Button>(key);
    if (!button || button->tag() >= 35 || button->currentTitle() == "发送") continue;
    ++keys;
    EXPECT_GT(test::UiEnvironment::colourfulPixels(shot, test::UiEnvironment::frameInWindow(*button)), 150)
        << button->currentTitle();
  }
  EXPECT_EQ(keys, 35);
}

// The face panel raises the input bar; the list follows it over 0.3 s and ends showing its last
// message above the bar.
TEST_F(ChatScreen, TheListFollowsTheInputBarsHeightOverAThirdOfASecond) {
  for (int i = 0; i < 20; ++i) inject("第" + std::to_string(i) + "条", i * 10.0);
  auto screen = openTeacher();
  settle();
  auto table = screen->tableview();
  const ui::Rect before = table->frame();
  env.tap(*screen->chatToolBar()->faceButton());
  const double after = screen->view()->bounds().height() - screen->chatToolBar()->frame().height();
  ASSERT_LT(after, before.height() - 100) << "the face panel raised the bar";
  struct Step {
    double seconds;  // after the previous step
    double height;
  };
  const Step steps[] = {{0, before.height()}, {0.15, (before.height() + after) / 2}, {0.15, after}};
  double at = 0;
  for (const auto& step : steps) {
    env.advance(step.seconds);
    at += step.seconds;
    SCOPED_TRACE(testing::Message() << at << " s");
    EXPECT_EQ(table->frame().x(), before.x());
    EXPECT_EQ(table->frame().y(), 0);
    EXPECT_EQ(table->frame().width(), before.width());
    EXPECT_NEAR(table->frame().height(), step.height, 1e-6);
  }
  settle();
  EXPECT_NEAR(table->contentOffset().y + table->frame().height(), table->contentSize().height, 1)
      << "the last message sits right above the bar";
}

// A message that comes while the list is following the bar ends right above the bar once the
// bar has stopped: neither a blank strip below it nor hidden under the bar.
TEST_F(ChatScreen, AMessageThatComesWhileTheBarMovesEndsRightAboveTheBar) {
  for (int i = 0; i < 20; ++i) inject("第" + std::to_string(i) + "条", i * 10.0);
  struct Case {
    const char* name;
    const char* last;  // the text of the message at the bottom
    std::function<void(ChatViewController&)> act;
  };
  const Case cases[] = {
      {"a text of three lines sent (the bar comes down)", "第一行\n第二行\n第三行",
       [&](ChatViewController& screen) {
         auto bar = screen.chatToolBar();
         bar->inputTextView()->becomeFirstResponder();
         env.advance(1);
         bar->inputTextView()->setText("第一行\n第二行\n第三行");
         bar->textViewDidChange(*bar->inputTextView());
         env.advance(1);
         settle();
         env.type("\n");
       }},
      {"a text received as the face panel rises", "刚收到",
       [&](ChatViewController& screen) {
         env.tap(*screen.chatToolBar()->faceButton());
         inject("刚收到", 900);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openTeacher();
    settle();
    auto table = screen->tableview();
    c.act(*screen);
    env.advance(1);
    settle();
    const auto& last = std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back());
    ASSERT_EQ(last->content, c.last);
    const int lastRow = static_cast<int>(screen->dataSource().size()) - 1;
    const ui::Rect row = table->rectForRowAtIndexPath({0, lastRow});
    EXPECT_NEAR(row.maxY() - table->contentOffset().y, table->frame().height(), 1)
        << "the last message's bottom meets the list's";
    EXPECT_NEAR(table->frame().maxY(), screen->chatToolBar()->frame().minY(), 1e-6);
  }
}

// The list's last row shows right above the bar, which sits on the keyboard when it is up.
void expectLastRowRightAboveTheBar(ChatViewController& screen) {
  auto table = screen.tableview();
  auto bar = screen.chatToolBar();
  EXPECT_NEAR(table->frame().height(), screen.view()->bounds().height() - bar->frame().height(), 1e-6)
      << "the list is as high as the view less the bar";
  EXPECT_NEAR(table->frame().maxY(), bar->frame().minY(), 1e-6);
  // The bar stands on the keyboard's place, its keys' row right above the keyboard.
  const auto& keyboard = ui::Keyboard::shared();
  if (keyboard.isVisible()) EXPECT_EQ(bar->frame().height(), IMMessageToolBar::defaultHeight() + keyboard.height());
  EXPECT_EQ(test::UiEnvironment::frameInWindow(*bar).maxY(), sys::Device::screenHeight());
  const int lastRow = static_cast<int>(screen.dataSource().size()) - 1;
  const ui::Rect row = table->rectForRowAtIndexPath({0, lastRow});
  EXPECT_NEAR(row.maxY() - table->contentOffset().y, table->frame().height(), 1)
      << "the last row's bottom meets the list's";
}

// A click inside the typed text places the caret and nothing else: the keyboard stays up, and the
// text sent afterwards shows above the bar, not behind the keyboard.
TEST_F(ChatScreen, AClickInTheTypedTextKeepsTheKeyboardAndTheSentTextShowsAboveTheBar) {
  for (int i = 0; i < 20; ++i) inject("第" + std::to_string(i) + "条", i * 10.0);
  auto screen = openTeacher();
  settle();
  auto bar = screen->chatToolBar();
  auto input = bar->inputTextView();
  env.tap(*input);
  env.advance(1);
  env.type("abc");
  env.advance(1);
  settle();
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  int hides = 0;
  auto observer = sys::NotificationCenter::defaultCenter().addObserverForName(
      ui::Keyboard::WillHideNotification, nullptr, [&](const sys::Notification&) { ++hides; });
  // Before the "a".
  const ui::Rect box = test::UiEnvironment::frameInWindow(*input);
  env.tapAt({box.minX() + 2, box.midY()});
  env.advance(1);
  settle();
  EXPECT_EQ(hides, 0) << "the click is the text's, not the screen's tap that ends editing";
  EXPECT_TRUE(input->isFirstResponder());
  EXPECT_EQ(input->selectedRange().location, 0u) << "the caret went where the click was";
  env.type("\n");
  env.advance(1);
  settle();
  observer.reset();
  ASSERT_EQ(texts(*screen).back(), "abc");
  expectLastRowRightAboveTheBar(*screen);
  // A click on the list still ends editing.
  env.tapAt(test::UiEnvironment::centerInWindow(*screen->tableview()));
  env.advance(1);
  settle();
  EXPECT_FALSE(input->isFirstResponder());
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  expectLastRowRightAboveTheBar(*screen);
}

// The bar's heights may come in any order within one moment (editing ended and begun again, a
// panel swapped for the keyboard): the list ends as high as the view less the last one reported,
// with its last row at its bottom.
TEST_F(ChatScreen, WhateverTheOrderOfHidesAndShowsTheListEndsAtTheBarsLastHeight) {
  for (int i = 0; i < 20; ++i) inject("第" + std::to_string(i) + "条", i * 10.0);
  struct Case {
    const char* name;
    bool editingBefore;
    std::function<void(IMMessageToolBar&)> act;
  };
  const Case cases[] = {
      {"editing ended and begun again", true,
       [](IMMessageToolBar& bar) {
         bar.endEditing(true);
         bar.inputTextView()->becomeFirstResponder();
       }},
      {"editing begun and ended again", false,
       [](IMMessageToolBar& bar) {
         bar.inputTextView()->becomeFirstResponder();
         bar.endEditing(true);
       }},
      {"the keyboard, then the face panel", true,
       [&](IMMessageToolBar& bar) { bar.faceButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside); }},
      {"the face panel, then the keyboard and back", false,
       [&](IMMessageToolBar& bar) {
         bar.faceButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
         bar.inputTextView()->becomeFirstResponder();
         bar.endEditing(true);
         bar.inputTextView()->becomeFirstResponder();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openTeacher();
    settle();
    auto bar = screen->chatToolBar();
    if (c.editingBefore) bar->inputTextView()->becomeFirstResponder();
    env.advance(1);
    settle();
    c.act(*bar);
    env.advance(1);
    settle();
    expectLastRowRightAboveTheBar(*screen);
    bar->endEditing(true);
    env.advance(1);
  }
}

// --- Location view ---

TEST_F(ChatScreen, TheMapScreenShowsOnlyItsOwnBar) {
  auto screen = openTeacher();
  settle();
  EXPECT_TRUE(env.findByText("李老师"));
  auto map = LocationViewController::initWithLocation({31.23, 121.47});
  nav->pushViewController(map, false);
  settle();
  // The chat's title, back arrow and person button are gone from the shared bar.
  for (const auto& view : nav->navigationBar()->subviews()) {
    const long tag = view->tag();
    EXPECT_NE(tag, BaseViewController::kTitleTag);
    EXPECT_NE(tag, BaseViewController::kSubTitleTag);
    EXPECT_NE(tag, BaseViewController::kLeftTag);
    EXPECT_NE(tag, BaseViewController::kRightTag);
  }
  EXPECT_FALSE(env.findByText("李老师"));
  EXPECT_EQ(map->title(), "位置信息");
  // Back in the chat, its own bar returns.
  nav->popViewControllerAnimated(false);
  settle();
  EXPECT_TRUE(env.findByText("李老师"));
}

TEST_F(ChatScreen, PanelActionsNobodyOffersStillWork) {
  auto screen = openTeacher();
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);

  // Location: the map in send mode; the place it found and named goes out from its own send.
  screen->moreViewLocationAction(*more);
  env.advance(0.5);
  settle();
  auto picker = std::dynamic_pointer_cast<LocationViewController>(nav->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->isSendLocation());
  picker->mapViewDidUpdateUserLocation(*picker->mapView(), {31.2, 121.5});
  env.advance(0.5);
  settle();
  const std::string address = picker->addressString();
  picker->sendLocation();
  env.advance(0.5);
  settle();
  EXPECT_EQ(nav->topViewController(), screen);
  auto sent = stored("20009");
  ASSERT_EQ(sent.size(), 1u);
  const auto& place = sent.back()->messageBodies.front();
  EXPECT_EQ(place.type, kits::BodyType::Location);
  EXPECT_DOUBLE_EQ(place.latitude, 31.2);
  EXPECT_DOUBLE_EQ(place.longitude, 121.5);
  EXPECT_EQ(place.address, address);
  EXPECT_EQ(std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back())->type, 4);

  // Audio call: the app places no calls; the key only ends editing.
  screen->moreViewAudioCallAction(*more);
  settle();
  EXPECT_EQ(nav->topViewController(), screen);
  EXPECT_EQ(stored("20009").size(), 1u);
}

// A film chosen in the chat is exported as MP4 and sent; what is no film, or cannot be exported,
// is told apart.
TEST_F(ChatScreen, AFilmFromTheAlbumGoesOutAsAnMp4OfTheChatsOwn) {
  namespace fs = std::filesystem;
  struct PickerBack {
    ~PickerBack() { kits::ImagePicker::setShared(nullptr); }
  } pickerBack;
  auto album = std::make_shared<kits::LocalImagePicker>();
  kits::ImagePicker::setShared(album);
  // H.264 in a QuickTime box, as a phone's camera films.
  const fs::path mov = env.root() / "film.mov";
  test::writeFilm(mov, {"mov", "libx264", "aac", 160, 120, 10, 2.0});
  auto screen = openTeacher();
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);

  album->setVideoChoices({mov});
  screen->moreViewVideoAction(*more);
  // The picker answers; the export runs on its queue meanwhile.
  sys::MainLoop::shared().runDue();
  EXPECT_TRUE(env.findByText("正在处理视频..."));
  settle();
  EXPECT_FALSE(env.findByText("正在处理视频..."));
  auto sent = stored("20009");
  ASSERT_EQ(sent.size(), 1u);
  const auto& body = sent.back()->messageBodies.front();
  EXPECT_EQ(body.type, kits::BodyType::Video);
  EXPECT_EQ(body.duration, 2);
  EXPECT_EQ(std::make_pair(body.width, body.height), std::make_pair(160.0, 120.0));
  EXPECT_EQ(std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back())->type, 3);
  // The kit keeps its own MP4; the export is gone from the temporary folder.
  EXPECT_NE(body.localPath, mov.string());
  EXPECT_EQ(test::majorBrandOf(body.localPath), "isom");
  ASSERT_TRUE(test::firstPicture(body.localPath));
  EXPECT_TRUE(fs::is_empty(ChatViewController::videoExportFolder()));

  // A file that is no film, a film whose index is cut off: the format's text. A chosen file that
  // cannot be read, an output folder that cannot be written, a program without its film module: the
  // failure's. A cancelled pick: nothing. Nothing goes out.
  std::ofstream(env.root() / "notes.mp4", std::ios::binary) << "not a film at all";
  std::ofstream(env.root() / "cut.mov", std::ios::binary) << std::ifstream(mov, std::ios::binary).rdbuf();
  fs::resize_file(env.root() / "cut.mov", 300);
  struct Case {
    const char* name;
    std::vector<fs::path> choice;
    bool unwritable;
    const char* notice;
    bool noFilmModule = false;
  } const cases[] = {
      {"no film", {env.root() / "notes.mp4"}, false, ChatViewController::kVideoFormatText},
      {"cut", {env.root() / "cut.mov"}, false, ChatViewController::kVideoFormatText},
      {"unwritable output folder", {mov}, true, ChatViewController::kVideoExportFailedText},
      {"no film module", {mov}, false, ChatViewController::kVideoExportFailedText, true},
      {"cancelled", {}, false, nullptr},
  };
  const fs::path folder = ChatViewController::videoExportFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env.advance(5.0);
    settle();
    ASSERT_FALSE(env.findByText(ChatViewController::kVideoFormatText));
    ASSERT_FALSE(env.findByText(ChatViewController::kVideoExportFailedText));
    if (c.unwritable) {
      fs::remove_all(folder);
      std::ofstream(folder) << "a file where the folder should be";
    }
    if (c.noFilmModule) media::FilmModule::setModuleFile(env.root() / "nowhere" / media::FilmModule::kModuleName);
    album->setVideoChoices(c.choice);
    screen->moreViewVideoAction(*more);
    settle();
    media::FilmModule::setModuleFile(std::nullopt);
    if (c.unwritable) {
      fs::remove(folder);
      fs::create_directories(folder);
    }
    EXPECT_EQ(stored("20009").size(), 1u);
    EXPECT_FALSE(env.findByText("正在处理视频..."));
    for (const char* text : {ChatViewController::kVideoFormatText, ChatViewController::kVideoExportFailedText})
      EXPECT_EQ(env.findByText(text) != nullptr, c.notice && std::string(c.notice) == text) << text;
    EXPECT_TRUE(fs::is_empty(folder));
  }
}

// The lengths of the films among `messages`, in their order.
std::vector<int> filmLengths(const std::vector<kits::ChatMessagePtr>& messages) {
  std::vector<int> lengths;
  for (const auto& message : messages)
    if (!message->messageBodies.empty() && message->messageBodies.front().type == kits::BodyType::Video)
      lengths.push_back(message->messageBodies.front().duration);
  return lengths;
}
std::vector<int> filmLengths(const std::vector<Row>& rows) {
  std::vector<kits::ChatMessagePtr> messages;
  for (const auto& row : rows)
    if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row); model && (*model)->message)
      messages.push_back((*model)->message);
  return filmLengths(messages);
}

// Films picked while an export runs: each reaches the teacher once, in the order picked, and the
// exports leave nothing in the temporary folder.
TEST_F(ChatScreen, FilmsPickedDuringAnExportArriveOnceEachInTheOrderPicked) {
  namespace fs = std::filesystem;
  auto album = std::make_shared<kits::LocalImagePicker>();
  kits::ImagePicker::setShared(album);
  auto screen = openTeacher();
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  const std::vector<int> lengths = {3, 1, 2};
  // The first film is still being exported when the others are picked.
  test::ExportQueueHold hold;
  for (const int length : lengths) {
    const fs::path chosen = env.root() / ("film-" + std::to_string(length) + ".mov");
    test::writeFilm(chosen, {"mov", "libx264", "", 160, 120, 10, static_cast<double>(length)});
    album->setVideoChoices({chosen});
    screen->moreViewVideoAction(*more);
    sys::MainLoop::shared().runDue();  // the picker answers; its export starts
  }
  EXPECT_TRUE(env.findByText("正在处理视频..."));
  EXPECT_TRUE(filmLengths(peerEvents->received).empty()) << "a film went out before the last was picked";
  hold.release();
  settle();
  EXPECT_FALSE(env.findByText("正在处理视频..."));
  EXPECT_EQ(filmLengths(peerEvents->received), lengths);
  EXPECT_EQ(filmLengths(screen->dataSource()), lengths);
  EXPECT_EQ(filmLengths(stored("20009")).size(), lengths.size());
  EXPECT_TRUE(fs::is_empty(ChatViewController::videoExportFolder()));
}

// A film still being exported goes nowhere once the parent leaves the chat, or once another parent
// has signed in on the phone; its file is gone either way.
TEST_F(ChatScreen, AFilmStillBeingExportedIsDroppedWhenItsChatOrItsParentIsGone) {
  namespace fs = std::filesystem;
  auto album = std::make_shared<kits::LocalImagePicker>();
  kits::ImagePicker::setShared(album);
  const fs::path chosen = env.root() / "film.mov";
  test::writeFilm(chosen, {"mov", "libx264", "aac", 160, 120, 10, 2.0});
  struct Case {
    const char* name;
    std::function<void(ChatViewController&)> meanwhile;
  };
  const Case cases[] = {
      {"the parent goes back", [](ChatViewController& screen) { screen.leftBackNavBar(); }},
      {"another parent signs in",
       [](ChatViewController&) {
         auto other = std::make_shared<ZQVLoginUserInfoModel>();
         other->userId = "20002";
         other->realName = "李梅";
         ZQVUserInformation::synchronousInfo()->setLoginUserInfo(other);
       }},
  };
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openTeacher();
    album->setVideoChoices({chosen});
    screen->moreViewVideoAction(*more);
    sys::MainLoop::shared().runDue();  // the picker answers; its export starts
    c.meanwhile(*screen);
    settle();
    env.advance(1.0);
    settle();
    EXPECT_TRUE(filmLengths(peerEvents->received).empty()) << "the teacher got a film";
    EXPECT_TRUE(filmLengths(screen->dataSource()).empty());
    EXPECT_TRUE(filmLengths(stored("20009")).empty());
    EXPECT_FALSE(env.findByText("正在处理视频..."));
    EXPECT_TRUE(fs::is_empty(ChatViewController::videoExportFolder()));
  }
}

TEST_F(ChatScreen, ReleasingWithNoRecordingRunningShowsTheShortNotice) {
  media::AudioSession::sharedInstance().setRecordPermissionAnswer(true);
  media::AudioSession::sharedInstance().requestRecordPermission(nullptr);
  env.runUntilIdle();
  auto screen = openTeacher();
  auto overlay = std::make_shared<ui::View>(ui::Rect(0, 0, 140, 140));
  // Allowed to record (the first press asked), but nothing runs now.
  media::AudioDevices::setInput(media::ScriptedInput::tone(440, 0.5));
  screen->didStartRecordingVoiceAction(*overlay);
  env.runUntilIdle();
  IMCDDeviceManager::sharedInstance()->cancelCurrentRecording();
  env.runUntilIdle();
  ASSERT_FALSE(IMCDDeviceManager::sharedInstance()->isRecording());
  screen->didFinishRecoingVoiceAction(*overlay);
  env.runUntilIdle();
  EXPECT_TRUE(env.findByText("录音时间过短"));
  env.advance(1.05);
  env.runUntilIdle();
  EXPECT_FALSE(env.findByText("录音时间过短"));
  EXPECT_TRUE(screen->chatToolBar()->recordButton()->isEnabled());
  EXPECT_TRUE(stored("20009").empty());
}

TEST_F(ChatScreen, RetryAndInterruptionHandlers) {
  int logins = 0;
  AccountsHooks hooks;
  hooks.imKitLogin = [&] { ++logins; };
  setAccountsHooks(hooks);
  auto screen = openTeacher();
  const int before = logins;
  screen->retryAction();
  env.runUntilIdle();
  EXPECT_TRUE(env.findByText("正在连接聊天服务器..."));
  EXPECT_EQ(logins, before + 1);
  setAccountsHooks({});

  // An interrupted recording is dropped, the chat read, playback stopped.
  media::AudioSession::sharedInstance().setRecordPermissionAnswer(true);
  media::AudioSession::sharedInstance().requestRecordPermission(nullptr);
  media::AudioDevices::setInput(media::ScriptedInput::tone(440, 0.5));
  inject("你好", 1);
  ASSERT_GT(me->conversationForChatter("20009", kits::ChatType::Chat)->unreadMessagesCount(), 0);
  auto overlay = std::make_shared<ui::View>(ui::Rect(0, 0, 140, 140));
  screen->didStartRecordingVoiceAction(*overlay);
  env.runUntilIdle();
  ASSERT_TRUE(IMCDDeviceManager::sharedInstance()->isRecording());
  env.advance(2.0);
  screen->recordingInterrupted();
  env.runUntilIdle();
  EXPECT_FALSE(IMCDDeviceManager::sharedInstance()->isRecording());
  EXPECT_FALSE(screen->isPlayingAudio());
  EXPECT_EQ(me->conversationForChatter("20009", kits::ChatType::Chat)->unreadMessagesCount(), 0);
  EXPECT_EQ(stored("20009").size(), 1u);
}

TEST_F(ChatScreen, ThePictureBrowserHasNoTopBarAndClosesOnATap) {
  auto manager = MessageReadManager::defaultManager();
  const auto& shared = manager->photoBrowser();
  // The browser is shared: whatever this test leaves on it goes back.
  struct Restore {
    std::shared_ptr<LumoPhotoBrowser> browser;
    std::tuple<std::string, std::string, bool, bool> kept;
    ~Restore() {
      browser->setBrowserTitle(std::get<0>(kept));
      browser->setRightBarTitle(std::get<1>(kept));
      browser->setIsHideTop(std::get<2>(kept));
      browser->setIsClickOut(std::get<3>(kept));
      MessageReadManager::defaultManager()->setPhotoBrowserGoButtonBlock(nullptr);
      kits::ImagePicker::setShared(nullptr);
    }
  } restore{shared, std::make_tuple(shared->browserTitle(), shared->rightBarTitle(), shared->isHideTop(),
                                    shared->isClickOut())};

  // A picture in the chat, sent from the album.
  auto album = std::make_shared<kits::LocalImagePicker>();
  album->setChoices({pictureFile({900, 1200})});  // larger than the screen: a zoomed part can be moved
  kits::ImagePicker::setShared(album);
  auto screen = openTeacher();
  screen->moreViewPhotoAction(*IMChatBarMoreView::create({0, 0, 320, 80}, 0));
  env.runUntilIdle();
  settle();
  auto model = std::get<std::shared_ptr<MessageModel>>(screen->dataSource().back());
  ASSERT_EQ(model->type, 2);

  // Another caller left a title, a right button and a bar on the shared browser.
  shared->setBrowserTitle("相册");
  shared->setRightBarTitle("保存");
  shared->setIsHideTop(false);
  shared->setIsClickOut(false);
  manager->setPhotoBrowserGoButtonBlock([](bool) {});

  // Tapping the picture opens it full screen: no bar, no title, no button.
  screen->chatImageCellBubblePressed(model);
  env.advance(1.0);
  settle();
  const auto browserNav = manager->photoNavigationController();
  ASSERT_TRUE(browserNav);
  ASSERT_EQ(nav->presentedViewController(), browserNav);
  EXPECT_TRUE(browserNav->isNavigationBarHidden());
  EXPECT_FALSE(manager->photoBrowserGoButtonBlock());
  for (const char* text : {"相册", "保存"}) EXPECT_FALSE(env.findByText(text)) << text;

  // A drag is no tap: on the fitted picture and, after a double tap zoomed it in, on the zoomed one,
  // which it moves instead (upwards too: it is no swipe that closes); the browser stays open.
  const ui::Rect bounds = env.window().bounds();
  const ui::Point middle{bounds.midX(), bounds.midY()};
  auto pages = env.findAllOf<LumoZoomingScrollView>();
  ASSERT_EQ(pages.size(), 1u);
  const auto page = pages.front();
  env.swipe(middle, {middle.x + 60, middle.y + 5}, 0.3, 6);
  env.advance(1.0);
  EXPECT_EQ(nav->presentedViewController(), browserNav) << "a drag on the fitted picture";
  env.doubleTapAt(middle);
  env.advance(1.0);
  ASSERT_GT(page->zoomScale(), page->minimumZoomScale());
  const ui::Point zoomedAt = page->contentOffset();
  env.swipe(middle, {middle.x - 20, middle.y - 90}, 0.3, 6);
  env.advance(1.0);
  EXPECT_EQ(nav->presentedViewController(), browserNav) << "a drag on the zoomed picture";
  EXPECT_GT(page->contentOffset().x, zoomedAt.x) << "the drag moved the zoomed picture";
  EXPECT_GT(page->contentOffset().y, zoomedAt.y);
  EXPECT_GT(page->zoomScale(), page->minimumZoomScale()) << "and left it zoomed";

  // One tap on the picture closes it.
  env.tapAt(middle);
  env.advance(1.0);
  settle();
  EXPECT_FALSE(nav->presentedViewController());
  EXPECT_EQ(nav->topViewController(), screen);

  // The chat's own navigation controller is a plain one.
  auto stack = std::make_shared<IMNavigationController>(std::make_shared<ui::ViewController>());
  EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(ChatScreen, LocationViewShowsOnePinAndNoUserLocation) {
  auto map = LocationViewController::initWithLocation({31.23, 121.47});
  nav = std::make_shared<ui::NavigationController>(map);
  env.show(nav);
  env.runUntilIdle();
  EXPECT_EQ(map->title(), "位置信息");
  EXPECT_FALSE(map->mapView()->showsUserLocation());
  EXPECT_FALSE(map->waitOverlay());
  EXPECT_FALSE(map->navigationItem()->rightBarButtonItem());
  ASSERT_EQ(map->mapView()->annotations().size(), 1u);
  EXPECT_EQ(map->mapView()->annotations().front()->coordinate, (ui::Coordinate{31.23, 121.47}));
  EXPECT_NEAR(map->mapView()->region().center.latitude, 31.23, 1e-9);

  // Moving to another place keeps exactly one pin, now there.
  map->removeToLocation({22.54, 114.05});
  ASSERT_EQ(map->mapView()->annotations().size(), 1u);
  EXPECT_EQ(map->mapView()->annotations().front()->coordinate, (ui::Coordinate{22.54, 114.05}));
  EXPECT_EQ(map->currentLocationCoordinate(), (ui::Coordinate{22.54, 114.05}));
}

}  // namespace
