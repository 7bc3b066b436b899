// Two people on one messaging hub: the parent in the app as it starts (its kit, its home-school
// list, its chat screen) and a teacher on a kit and a chat screen of their own, each kit with its
// own data folder. Texts, pictures and a voice go between them and show on both sides.
#include <filesystem>
#include <functional>
#include <fstream>

#include "ShellFixture.h"
#include "app/DemoChatSeed.h"
#include "support/core/Environment.h"
#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "kits/ImagePicker.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/ScriptedInput.h"
#include "media/VideoExportSession.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMCDDeviceManager.h"
#include "messaging/IMChatBarMoreView.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/IMChatImageBubbleView.h"
#include "messaging/IMMessageTextView.h"
#include "messaging/IMMessageToolBar.h"
#include "messaging/IMVoiceConverter.h"
#include "messaging/MessageModelManager.h"
#include "notices/NoticesHooks.h"
#include "support/media/FilmFiles.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/MenuController.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/MoviePlayerViewController.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

void mediaRoadBubbles(const std::shared_ptr<ui::View>& view,
                         std::vector<std::shared_ptr<IMChatImageBubbleView>>& out) {
  if (!view) return;
  if (auto bubble = std::dynamic_pointer_cast<IMChatImageBubbleView>(view)) out.push_back(bubble);
  for (const auto& sub : view->subviews()) mediaRoadBubbles(sub, out);
}

bool mediaRoadNear(const ui::Color& a, const ui::Color& b) {
  const double tolerance = 12.0 / 255;
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

class ChatMediaRoad : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount("20009", "pw");
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    app.advance(5.0);  // the messaging login after launch
    app.runUntilIdle();
    ASSERT_TRUE(app.chat->isLoggedIn());
    media::AudioSession::sharedInstance().reset();
    media::AudioSession::sharedInstance().setRecordPermissionAnswer(true);
    media::AudioSession::sharedInstance().requestRecordPermission(nullptr);
    media::AudioDevices::setInput(media::ScriptedInput::tone(440, 0.5));
    picker = std::make_shared<kits::LocalImagePicker>();
    kits::ImagePicker::setShared(picker);

    teacher = kits::LocalChatClient::create(app.hub);
    teacher->registerSDKWithAppKey("vavo#teachers", "dev", sys::Json::object());
    teacher->asyncLogin("20009", "pw", [](const auto&, const auto&) {});
    app.runUntilIdle();
    ASSERT_TRUE(teacher->isLoggedIn());
  }
  void TearDown() override {
    ui::MenuController::sharedMenuController().reset();
    IMCDDeviceManager::sharedInstance()->stopPlaying();
    IMCDDeviceManager::sharedInstance()->cancelCurrentRecording();
    kits::ImagePicker::setShared(nullptr);
    app.runUntilIdle();
    teacherChat.reset();
    teacherNav.reset();
    teacherWindow.reset();
    media::AudioSession::sharedInstance().reset();
    media::AudioDevices::reset();
  }

  void settle() {
    app.runUntilIdle();
    app.window().layoutIfNeeded();
    if (teacherWindow) teacherWindow->layoutIfNeeded();
    app.runUntilIdle();
  }

  // The teacher's chat with the parent, on the teacher's kit, in a window of its own.
  void openTeacherChat() {
    kits::ChatClient::setSharedInstance(teacher);
    teacherChat = ChatViewController::initWithChatter("20001", "王芳", "王芳", "", "李老师", sys::Json::object());
    kits::ChatClient::setSharedInstance(app.chat);
    teacherNav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    teacherWindow = std::make_shared<ui::Window>(app.window().frame());
    teacherWindow->setRootViewController(teacherNav);
    teacherNav->pushViewController(teacherChat, false);
    settle();
  }

  // The parent opens the teacher's row on the home-school list, as the app embeds the list.
  std::shared_ptr<ChatViewController> openParentChatFromTheList() {
    auto list = std::dynamic_pointer_cast<ChatListViewController>(noticesHooks().makeChatList());
    if (!list) return nullptr;
    auto home = tabBar->homeSchoolViewCtrl();
    auto navigation = home->navigationController();
    home->view()->addSubview(list->listView());
    list->registerNotifications();
    list->setParentNav(navigation);
    list->listWillAppear(false);
    app.advance(0.2);
    settle();
    int row = -1;
    for (std::size_t i = 0; i < list->dataSource().size(); ++i)
      if (ChatListViewController::dataSourceTypeWithDataSource(list->dataSource()[i]) == 1) row = static_cast<int>(i);
    if (row < 0) return nullptr;
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath{0, row});
    app.advance(0.5);
    settle();
    return std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
  }

  fs::path pictureFile(const std::string& name, ui::Color color) {
    auto path = app.root() / name;
    auto bytes = ui::Image::withColor(color, {400, 300})->pngData();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static std::shared_ptr<MessageModel> lastOfType(const ChatViewController& screen, int type) {
    std::shared_ptr<MessageModel> found;
    for (const auto& row : screen.dataSource())
      if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row); model && (*model)->type == type)
        found = *model;
    return found;
  }

  // What the picture bubble of that message draws: the colour at its middle, or nothing when it
  // draws the download-failure picture or is not on screen.
  static std::optional<ui::Color> bubbleColour(ChatViewController& screen, const std::string& messageId) {
    std::vector<std::shared_ptr<IMChatImageBubbleView>> bubbles;
    mediaRoadBubbles(screen.view(), bubbles);
    for (const auto& bubble : bubbles) {
      if (!bubble->model() || bubble->model()->messageId() != messageId) continue;
      auto image = bubble->imageView()->image();
      if (!image || image == ui::Image::named("imageDownloadFail.png")) return std::nullopt;
      return image->pixelColor(image->pixelWidth() / 2, image->pixelHeight() / 2);
    }
    return std::nullopt;
  }

  // The bubble that shows `text` on the parent's screen.
  std::shared_ptr<ui::View> bubbleOf(const std::string& text) {
    for (auto v = app.findByText(text); v; v = v->superview())
      if (std::dynamic_pointer_cast<IMChatBaseBubbleView>(v)) return v;
    return nullptr;
  }
  // The menu is up, its bar on the window, standing just above `bubble`: right below the bar a tap
  // finds the bubble.
  ::testing::AssertionResult menuStandsOver(const std::shared_ptr<ui::View>& bubble) {
    auto& menu = ui::MenuController::sharedMenuController();
    if (!menu.isMenuVisible()) return ::testing::AssertionFailure() << "no menu";
    auto item = app.findByText("删除");
    if (!item || !item->window()) return ::testing::AssertionFailure() << "no bar on the window";
    if (!bubble) return ::testing::AssertionFailure() << "no bubble";
    const ui::Rect bar = menu.menuFrame();
    const auto below = app.window().hitTest({bar.midX(), bar.maxY() + 8}, nullptr);
    if (!below || (below != bubble && !below->isDescendantOf(bubble.get())))
      return ::testing::AssertionFailure() << "not the held bubble right below the bar at y " << bar.maxY() + 8;
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult menuGone() {
    if (ui::MenuController::sharedMenuController().isMenuVisible()) return ::testing::AssertionFailure() << "menu up";
    if (app.findByText("删除") || app.findByText("复制")) return ::testing::AssertionFailure() << "a bar left on the window";
    return ::testing::AssertionSuccess();
  }
  // A chat longer than the screen: the teacher's texts, then the parent's chat opened from the list.
  std::shared_ptr<ChatViewController> openLongChat() {
    openTeacherChat();
    for (int i = 1; i <= 12; ++i) teacherChat->didSendText("第" + std::to_string(i) + "条通知");
    settle();
    // The teacher leaves the chat: what the parent sends now stays unread until the teacher says.
    teacherNav->popViewControllerAnimated(false);
    settle();
    teacherChat.reset();
    return openParentChatFromTheList();
  }

  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::shared_ptr<kits::LocalChatClient> teacher;
  std::shared_ptr<kits::LocalImagePicker> picker;
  std::shared_ptr<ChatViewController> teacherChat;
  std::shared_ptr<ui::NavigationController> teacherNav;
  std::shared_ptr<ui::Window> teacherWindow;
};

TEST_F(ChatMediaRoad, TextPicturesAndAVoiceReachTheOtherSideAndShowThere) {
  openTeacherChat();
  teacherChat->didSendText("请看今天的作业");
  settle();

  auto parentChat = openParentChatFromTheList();
  ASSERT_TRUE(parentChat);
  EXPECT_EQ(parentChat->chatter(), "20009");
  ASSERT_TRUE(lastOfType(*parentChat, 1));
  EXPECT_EQ(lastOfType(*parentChat, 1)->content, "请看今天的作业");

  // The kits keep their files apart.
  const fs::path imkit = sys::Sandbox::library() / "IMKit";

  // The parent's picture: drawn in the parent's history at once and in the teacher's on arrival.
  const ui::Color green = ui::Color::rgb255(40, 160, 60);
  picker->setChoices({pictureFile("green.png", green)});
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  parentChat->moreViewPhotoAction(*more);
  settle();
  auto sentPicture = lastOfType(*parentChat, 2);
  ASSERT_TRUE(sentPicture);
  const std::string pictureId = sentPicture->messageId();
  auto own = bubbleColour(*parentChat, pictureId);
  ASSERT_TRUE(own);
  EXPECT_TRUE(mediaRoadNear(*own, green));
  auto arrived = lastOfType(*teacherChat, 2);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(arrived->messageId(), pictureId);
  EXPECT_FALSE(arrived->isSender);
  auto theirs = bubbleColour(*teacherChat, pictureId);
  ASSERT_TRUE(theirs);
  EXPECT_TRUE(mediaRoadNear(*theirs, green));
  const auto& teacherThumb = arrived->message->messageBodies.front().thumbnailLocalPath;
  const auto& parentThumb = sentPicture->message->messageBodies.front().thumbnailLocalPath;
  EXPECT_NE(fs::path(teacherThumb).parent_path(), fs::path(parentThumb).parent_path());
  EXPECT_EQ(fs::path(teacherThumb).parent_path().parent_path().parent_path(), imkit);

  // The teacher's picture comes back to the parent's history.
  const ui::Color blue = ui::Color::rgb255(30, 80, 200);
  picker->setChoices({pictureFile("blue.png", blue)});
  teacherChat->moreViewPhotoAction(*more);
  settle();
  auto reply = lastOfType(*parentChat, 2);
  ASSERT_TRUE(reply);
  EXPECT_NE(reply->messageId(), pictureId);
  auto received = bubbleColour(*parentChat, reply->messageId());
  ASSERT_TRUE(received);
  EXPECT_TRUE(mediaRoadNear(*received, blue));

  // The parent records 2.5 s and sends it; the teacher's kit fetches it as it arrives.
  auto overlay = std::make_shared<ui::View>(ui::Rect(0, 0, 140, 140));
  parentChat->didStartRecordingVoiceAction(*overlay);
  app.runUntilIdle();
  ASSERT_TRUE(IMCDDeviceManager::sharedInstance()->isRecording());
  app.advance(2.5);
  parentChat->didFinishRecoingVoiceAction(*overlay);
  settle();
  auto sentVoice = lastOfType(*parentChat, 5);
  ASSERT_TRUE(sentVoice);
  auto voice = lastOfType(*teacherChat, 5);
  ASSERT_TRUE(voice);
  EXPECT_EQ(voice->messageId(), sentVoice->messageId());
  const auto& body = voice->message->messageBodies.front();
  EXPECT_EQ(body.attachmentDownloadStatus, kits::DownloadStatus::Succeeded);
  ASSERT_TRUE(fs::is_regular_file(body.localPath));
  EXPECT_NE(body.localPath, sentVoice->message->messageBodies.front().localPath);
  const std::string wav = (app.root() / "heard.wav").string();
  ASSERT_EQ(IMVoiceConverter::amrToWav(body.localPath, wav), 0);
  const double seconds = static_cast<double>(fs::file_size(wav) - 44) / (8000 * 2);
  EXPECT_NEAR(seconds, 2.5, 0.1);

  // Not heard yet: the parent sees it unread.
  auto parentsCopy = [&] {
    return app.chat->conversationForChatter("20009", kits::ChatType::Chat)->loadMessageWithId(sentVoice->messageId());
  };
  EXPECT_FALSE(parentsCopy()->isReadAcked);
  EXPECT_FALSE(voice->isPlayed);

  teacherChat->routerEventWithName(kRouterEventAudioBubbleTapEventName, sys::Json::object(), {{"message", voice}});
  app.runUntilIdle();
  EXPECT_TRUE(teacherChat->isPlayingAudio());
  app.advance(3.0);
  settle();
  EXPECT_FALSE(teacherChat->isPlayingAudio());
  EXPECT_TRUE(parentsCopy()->isReadAcked);
  auto heard = teacher->conversationForChatter("20001", kits::ChatType::Chat)->loadMessageWithId(voice->messageId());
  EXPECT_TRUE(MessageModelManager::modelWithMessage(heard, teacher)->isPlayed);

  // The parent's history opened again from the stored messages still draws both pictures.
  auto again = ChatViewController::initWithChatter("20009", false, "李老师", "李老师", "");
  parentChat->navigationController()->pushViewController(again, false);
  settle();
  auto ownAgain = bubbleColour(*again, pictureId);
  auto receivedAgain = bubbleColour(*again, reply->messageId());
  ASSERT_TRUE(ownAgain);
  ASSERT_TRUE(receivedAgain);
  EXPECT_TRUE(mediaRoadNear(*ownAgain, green));
  EXPECT_TRUE(mediaRoadNear(*receivedAgain, blue));
}

// The picture viewer's dark status-bar text goes with it: the chat, on its green bar, has its light
// text back once the viewer has closed.
TEST_F(ChatMediaRoad, ThePictureViewerClosedGivesTheChatItsLightStatusBarBack) {
  openTeacherChat();
  teacherChat->didSendText("请看今天的作业");
  settle();
  auto parentChat = openParentChatFromTheList();
  ASSERT_TRUE(parentChat);
  picker->setChoices({pictureFile("green.png", ui::Color::rgb255(40, 160, 60))});
  parentChat->moreViewPhotoAction(*IMChatBarMoreView::create({0, 0, 320, 80}, 0));
  settle();
  auto picture = lastOfType(*parentChat, 2);
  ASSERT_TRUE(picture);
  auto application = ui::Application::shared();
  ASSERT_EQ(application->statusBarStyle(), 1) << "white text over the chat's green bar";

  std::vector<std::shared_ptr<IMChatImageBubbleView>> bubbles;
  mediaRoadBubbles(parentChat->view(), bubbles);
  std::shared_ptr<IMChatImageBubbleView> bubble;
  for (const auto& b : bubbles)
    if (b->model() && b->model()->messageId() == picture->messageId()) bubble = b;
  ASSERT_TRUE(bubble);
  app.tap(*bubble);
  app.advance(1.0);
  settle();
  auto navigation = parentChat->navigationController();
  ASSERT_TRUE(navigation);
  auto viewer = app.window().rootViewController()->presentedViewController();
  ASSERT_TRUE(viewer) << "the picture viewer is up";

  const ui::Rect bounds = app.window().bounds();
  app.tapAt({bounds.midX(), bounds.midY()});
  app.advance(1.0);
  settle();
  ASSERT_FALSE(app.window().rootViewController()->presentedViewController()) << "one tap closes it";
  EXPECT_EQ(navigation->topViewController(), parentChat);
  EXPECT_EQ(application->statusBarStyle(), 1) << "the chat's white text back";
  EXPECT_FALSE(application->topScreenHidesStatusBar());
}

// The message menu, laid on the window from the held bubble's place, stands just above that bubble
// as the app's chat draws it under its green bar: right below the menu a tap finds the bubble.
TEST_F(ChatMediaRoad, TheMessageMenuStandsJustAboveTheHeldBubble) {
  openTeacherChat();
  teacherChat->didSendText("请看今天的作业");
  settle();
  auto parentChat = openParentChatFromTheList();
  ASSERT_TRUE(parentChat);
  auto bubble = bubbleOf("请看今天的作业");
  ASSERT_TRUE(bubble);

  app.longPress(*bubble);
  settle();
  auto& menu = ui::MenuController::sharedMenuController();
  EXPECT_TRUE(menuStandsOver(bubble));
  EXPECT_TRUE(app.findByText("复制"));
  const auto picture = fs::current_path() / "screenshots" / "chat-message-menu.png";
  fs::create_directories(picture.parent_path());
  EXPECT_TRUE(app.screenshot(picture));
  menu.setMenuVisible(false);
}

// With the keyboard still up after sending, the last message held: the keyboard goes down and the
// list grows after the input bar, and the menu stands over that message, a live one that a tap
// elsewhere closes; nothing of it stays behind on the screens after.
TEST_F(ChatMediaRoad, TheLastMessageHeldWithTheKeyboardUpGetsALiveMenuOverIt) {
  auto parentChat = openLongChat();
  ASSERT_TRUE(parentChat);
  app.tap(*parentChat->chatToolBar()->inputTextView());
  app.advance(0.5);  // the list has followed the input bar up
  settle();
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  app.type("收到，谢谢老师");
  app.type("\n");
  app.advance(0.5);
  settle();
  ASSERT_TRUE(ui::Keyboard::shared().isVisible()) << "still up after sending";
  auto bubble = bubbleOf("收到，谢谢老师");
  ASSERT_TRUE(bubble);

  app.longPress(*bubble);
  settle();
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  bubble = bubbleOf("收到，谢谢老师");
  EXPECT_TRUE(menuStandsOver(bubble));
  const auto picture = fs::current_path() / "screenshots" / "chat-message-menu-keyboard-was-up.png";
  fs::create_directories(picture.parent_path());
  EXPECT_TRUE(app.screenshot(picture));

  auto earlier = bubbleOf("第10条通知");
  ASSERT_TRUE(earlier);
  app.tap(*earlier);
  settle();
  EXPECT_TRUE(menuGone());
  parentChat->navigationController()->popViewControllerAnimated(false);
  settle();
  EXPECT_TRUE(menuGone());
}

// After a hold, the menu lives on while the list reloads or moves on its own and still shows the
// held message (a read receipt from the teacher, a new message): over that message, and its 删除
// deletes it. A wheel notch that moves the content takes it away.
TEST_F(ChatMediaRoad, TheMessageMenuOutlivesAReloadButNotAWheel) {
  struct Case {
    const char* name;
    std::function<void(ChatViewController& chat, const std::string& held)> act;
    bool stays;
  };
  const Case cases[] = {
      {"a read receipt",
       [&](ChatViewController&, const std::string& held) {
         auto copy = teacher->conversationForChatter("20001", kits::ChatType::Chat)->loadMessageWithId(held);
         ASSERT_TRUE(copy);
         teacher->sendReadAckForMessage(copy);
         settle();
         auto parents = app.chat->conversationForChatter("20009", kits::ChatType::Chat)->loadMessageWithId(held);
         ASSERT_TRUE(parents && parents->isReadAcked) << "the receipt arrived";
       },
       true},
      {"a message from the teacher that moves the list",
       [&](ChatViewController& chat, const std::string&) {
         const double before = chat.tableview()->contentOffset().y;
         kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("明天交作业"));
         message.from = "20009";
         message.setExt({{"fromConversavtionName", "李老师"}});
         app.hub->injectMessage(message);
         app.advance(0.5);
         settle();
         ASSERT_GT(chat.tableview()->contentOffset().y, before) << "the list follows the new message";
       },
       true},
      {"a wheel notch",
       [&](ChatViewController& chat, const std::string&) {
         const ui::Point over = test::UiEnvironment::centerInWindow(*chat.tableview());
         ASSERT_TRUE(app.window().sendWheel(over, {0, 40}, {0, 1})) << "the list moves";
         settle();
       },
       false},
  };
  auto parentChat = openLongChat();
  ASSERT_TRUE(parentChat);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("回复") + c.name;
    parentChat->didSendText(text);
    app.advance(0.5);  // scrolled to it
    settle();
    const auto held = lastOfType(*parentChat, 1);
    ASSERT_TRUE(held && held->content == text);
    ASSERT_TRUE(bubbleOf(text));
    app.longPress(*bubbleOf(text));
    settle();
    ASSERT_TRUE(menuStandsOver(bubbleOf(text)));

    c.act(*parentChat, held->messageId());
    if (!c.stays) {
      EXPECT_TRUE(menuGone());
      continue;
    }
    EXPECT_TRUE(menuStandsOver(bubbleOf(text)));
    auto remove = app.findByText("删除");
    EXPECT_TRUE(remove);
    if (!remove) continue;
    app.tap(*remove);
    settle();
    EXPECT_TRUE(menuGone());
    EXPECT_FALSE(app.chat->conversationForChatter("20009", kits::ChatType::Chat)->loadMessageWithId(held->messageId()));
    EXPECT_FALSE(app.findByText(text));
    EXPECT_TRUE(app.findByText("第12条通知")) << "the others stay";
  }
}

// Films of any kind from the parent's album reach the teacher's kit as MP4 files that play: a
// phone's QuickTime film (copied into the MP4), one filmed upright, and an AVI in MPEG-4 Part 2
// (encoded again). Each goes with its first picture, which both bubbles show, at the size a viewer
// sees the film.
TEST_F(ChatMediaRoad, FilmsOfAnyKindArriveAsMp4sThatPlay) {
  openTeacherChat();
  teacherChat->didSendText("发个视频看看");
  settle();
  auto parentChat = openParentChatFromTheList();
  ASSERT_TRUE(parentChat);
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  struct Case {
    const char* name;
    test::FilmSpec film;
    int seconds;
    double width, height;  // as a viewer sees it
  } const cases[] = {
      {"phone.mov", {"mov", "libx264", "aac", 160, 120, 10, 2.0}, 2, 160, 120},
      {"upright.mov", {"mov", "libx264", "aac", 160, 96, 10, 1.0, false, "yuv420p", "ultrafast", 90}, 1, 96, 160},
      {"camera.avi", {"avi", "mpeg4", "pcm_s16le", 176, 144, 10, 1.6}, 2, 176, 144},
  };
  const auto red = [](const std::optional<ui::Color>& colour) {
    return colour && colour->r > 0.8 && colour->g < 0.25 && colour->b < 0.25;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path chosen = app.root() / c.name;
    test::writeFilm(chosen, c.film);
    picker->setVideoChoices({chosen});
    parentChat->moreViewVideoAction(*more);
    settle();
    auto sent = lastOfType(*parentChat, 3);
    ASSERT_TRUE(sent);
    auto arrived = lastOfType(*teacherChat, 3);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->messageId(), sent->messageId());
    const auto& body = arrived->message->messageBodies.front();
    EXPECT_EQ(body.duration, c.seconds);
    EXPECT_EQ(std::make_pair(body.width, body.height), std::make_pair(c.width, c.height));
    // Both bubbles draw the film's first picture, red.
    EXPECT_EQ(body.thumbnailDownloadStatus, kits::DownloadStatus::Succeeded);
    EXPECT_TRUE(red(bubbleColour(*teacherChat, arrived->messageId()))) << "the teacher's bubble shows no still";
    EXPECT_TRUE(red(bubbleColour(*parentChat, sent->messageId()))) << "the parent's bubble shows no still";

    // The teacher taps it: the kit fetches the film and the player opens it.
    teacherChat->routerEventWithName(kRouterEventChatCellVideoTapEventName, sys::Json::object(), {{"message", arrived}});
    settle();
    auto player = std::dynamic_pointer_cast<ui::MoviePlayerViewController>(teacherNav->presentedViewController());
    ASSERT_TRUE(player);
    const std::string film = arrived->message->messageBodies.front().localPath;
    EXPECT_EQ(player->contentURL(), "file://" + film);
    EXPECT_EQ(test::majorBrandOf(film), "isom");
    const auto info = media::readFilm(film);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->videoCodec, "h264");
    EXPECT_EQ(info->duration, c.seconds);
    const auto picture = test::firstPicture(film);
    ASSERT_TRUE(picture) << "the first picture does not decode";
    EXPECT_EQ(std::make_pair(picture->width, picture->height), std::make_pair(c.film.width, c.film.height));
    EXPECT_GT(picture->red, 200);
    teacherNav->dismissViewController(false);
    settle();
  }
}

// Films picked while an export runs: each reaches the teacher once, in the order picked, and the
// exports leave nothing in the temporary folder.
TEST_F(ChatMediaRoad, FilmsPickedDuringAnExportArriveOnceEachInTheOrderPicked) {
  openTeacherChat();
  teacherChat->didSendText("发几个视频看看");
  settle();
  auto parentChat = openParentChatFromTheList();
  ASSERT_TRUE(parentChat);
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  const int seconds[] = {3, 1, 2};
  // The first film is still being exported when the others are picked.
  test::ExportQueueHold hold;
  for (const int length : seconds) {
    const fs::path chosen = app.root() / ("film-" + std::to_string(length) + ".mov");
    test::writeFilm(chosen, {"mov", "libx264", "", 160, 120, 10, static_cast<double>(length)});
    picker->setVideoChoices({chosen});
    parentChat->moreViewVideoAction(*more);
    sys::MainLoop::shared().runDue();  // the picker answers; its export starts
  }
  EXPECT_TRUE(app.findByText("正在处理视频..."));
  EXPECT_FALSE(lastOfType(*teacherChat, 3)) << "a film went out before the last was picked";
  hold.release();
  settle();
  EXPECT_FALSE(app.findByText("正在处理视频..."));
  std::vector<int> arrived;
  for (const auto& row : teacherChat->dataSource())
    if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row); model && (*model)->type == 3)
      arrived.push_back((*model)->message->messageBodies.front().duration);
  EXPECT_EQ(arrived, std::vector<int>(std::begin(seconds), std::end(seconds)));
  std::vector<int> shown;
  for (const auto& row : parentChat->dataSource())
    if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row); model && (*model)->type == 3)
      shown.push_back((*model)->message->messageBodies.front().duration);
  EXPECT_EQ(shown, arrived);
  EXPECT_TRUE(fs::is_empty(ChatViewController::videoExportFolder()));
}

// A film still being exported goes nowhere once the parent leaves the chat, or once another parent
// has signed in on the phone; its file is gone either way.
TEST_F(ChatMediaRoad, AFilmStillBeingExportedIsDroppedWhenItsChatOrItsParentIsGone) {
  openTeacherChat();
  teacherChat->didSendText("发个视频看看");
  settle();
  struct Case {
    const char* name;
    std::function<void(ChatViewController&)> meanwhile;
  };
  const Case cases[] = {
      {"the parent goes back", [](ChatViewController& chat) { chat.leftBackNavBar(); }},
      {"another parent signs in",
       [](ChatViewController&) {
         ZQVUserInformation::userInformationSucceed(
             sys::Json{{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent("20002")}});
         ZQVUserInformation::loginSucceed();
       }},
  };
  const fs::path chosen = app.root() / "film.mov";
  test::writeFilm(chosen, {"mov", "libx264", "aac", 160, 120, 10, 2.0});
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parentChat = openParentChatFromTheList();
    ASSERT_TRUE(parentChat);
    picker->setVideoChoices({chosen});
    parentChat->moreViewVideoAction(*more);
    sys::MainLoop::shared().runDue();  // the picker answers; its export starts
    c.meanwhile(*parentChat);
    settle();
    app.advance(1.0);
    settle();
    EXPECT_FALSE(lastOfType(*teacherChat, 3)) << "the teacher got a film";
    EXPECT_FALSE(lastOfType(*parentChat, 3));
    EXPECT_FALSE(app.findByText("正在处理视频..."));
    EXPECT_TRUE(fs::is_empty(ChatViewController::videoExportFolder()));
  }
}

// The demo's history reaches the parent through the hub: the parent's kit fetches its own copies
// of the teacher's picture thumbnail and voice, nothing points into the demo's folder.
TEST(DemoChatHistory, AttachmentsArriveAsFetchedCopies) {
  test::AppEnvironment app;
  const auto folder = test::Environment::sourceDir() / "tools" / "demo" / "chat";
  ASSERT_FALSE(seedDemoChat(folder / "history.json", app.hub));
  app.hub->registerAccount("20001", "pw");
  auto parent = kits::LocalChatClient::create(app.hub);
  parent->registerSDKWithAppKey("vavo#parents", "dev", sys::Json::object());
  parent->asyncLogin("20001", "pw", [](const auto&, const auto&) {});
  app.runUntilIdle();
  ASSERT_TRUE(parent->isLoggedIn());
  auto messages = parent->conversationForChatter("20009", kits::ChatType::Chat)->loadNumbersOfMessages(100, INT64_MAX);
  const fs::path imkit = sys::Sandbox::library() / "IMKit";
  int pictures = 0, voices = 0;
  for (const auto& message : messages) {
    const auto& body = message->messageBodies.front();
    if (body.type == kits::BodyType::Image) {
      ++pictures;
      EXPECT_EQ(body.thumbnailDownloadStatus, kits::DownloadStatus::Succeeded);
      EXPECT_EQ(fs::path(body.thumbnailLocalPath).parent_path().parent_path().parent_path(), imkit);
      EXPECT_TRUE(ui::Image::withContentsOfFile(body.thumbnailLocalPath));
    }
    if (body.type == kits::BodyType::Voice) {
      ++voices;
      EXPECT_EQ(body.attachmentDownloadStatus, kits::DownloadStatus::Succeeded);
      EXPECT_EQ(fs::path(body.localPath).parent_path().parent_path().parent_path(), imkit);
      EXPECT_EQ(fs::file_size(body.localPath), fs::file_size(folder / "voice.amr"));
    }
  }
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(voices, 1);
}

}  // namespace
