#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QImage>

#include "accounts/ZQVUserInformation.h"
#include "groups/ChatToOpen.h"
#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "kits/MessageComposer.h"
#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "tools/service/FakeService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

// `unit` written `times` times (texts of a given length).
inline std::string repeatText(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Every value of a chat to open, for readable failures.
inline void PrintTo(const ChatToOpen& chat, std::ostream* out) {
  static const char* const kinds[] = {"Plain", "Class", "Group"};
  *out << kinds[static_cast<int>(chat.kind)] << "{" << chat.chatter << " | " << chat.chatTitle << " | "
       << chat.otherPersonName << " | " << chat.otherAvatar << " | " << chat.fromName << " | " << chat.classId << " | "
       << chat.className << " | " << chat.fromSubTitle << " | " << chat.toSubTitle << "}";
}

// A plain one-to-one chat as a test expects it: the name as title and partner's name.
inline ChatToOpen personChat(const std::string& userId, const std::string& name, const std::string& avatar) {
  ChatToOpen chat;
  chat.chatter = userId;
  chat.chatTitle = name;
  chat.otherPersonName = name;
  chat.otherAvatar = avatar;
  return chat;
}

// The buttons of a person card's bottom bar (two of them): each on the white button picture
// stretched around caps of 10 points, with 5 points between its picture and its title.
inline void expectCardBarButtons(const ui::View& bar) {
  int buttons = 0;
  for (const auto& view : bar.subviews()) {
    auto button = std::dynamic_pointer_cast<ui::Button>(view);
    if (!button) continue;
    ++buttons;
    const std::string title = button->titleForState(ui::ControlState::Normal);
    auto background = button->backgroundImageForState(ui::ControlState::Normal);
    ASSERT_TRUE(background) << title;
    EXPECT_EQ(background->name(), "add_parent_account_but_image") << title;
    EXPECT_EQ(background->capInsets(), (ui::EdgeInsets{10, 10, 10, 10})) << title;
    EXPECT_DOUBLE_EQ(button->titleRect().x() - button->imageRect().maxX(), 5) << title;
    EXPECT_GE(button->titleRect().width(), button->titleLabel()->sizeThatFits({200, 49}).width) << title;
  }
  EXPECT_EQ(buttons, 2);
}

// A messaging service of its own holding `accounts` (password "pw"), and a kit on it that is the
// app's shared kit while this lives; `login` signs the kit in (the main loop finishes it).
struct ChatKitOnHub {
  explicit ChatKitOnHub(const std::vector<std::string>& accounts) {
    for (const auto& account : accounts) hub->registerAccount(account, "pw");
    chat->registerSDKWithAppKey("vavo#parents", "", sys::Json::object());
    kits::ChatClient::setSharedInstance(chat);
  }
  ~ChatKitOnHub() { kits::ChatClient::setSharedInstance(nullptr); }
  void login(const std::string& account) { chat->asyncLogin(account, "pw", {}); }

  std::shared_ptr<kits::ChatHub> hub = kits::ChatHub::create();
  std::shared_ptr<kits::LocalChatClient> chat = kits::LocalChatClient::create(hub);
};

// How an SMS composer may close, and the hint a screen then shows.
struct ComposeOutcome {
  kits::ComposeResult result;
  const char* hint;
};
inline const ComposeOutcome kComposeOutcomes[] = {{kits::ComposeResult::Sent, "短信已发送"},
                                                  {kits::ComposeResult::Cancelled, "短信未发送"},
                                                  {kits::ComposeResult::Failed, "短信未发送"}};

// A screen of the phone's size with a navigation controller at its root, the fake service as the
// API host and a parent signed in (in memory). Screenshots go under screenshots/groups.
class GroupScreensFixture : public ::testing::Test {
 protected:
  explicit GroupScreensFixture(const sys::DeviceProfile& phone = sys::DeviceProfile::iPhone6()) : env(phone) {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    started = service.start();
    sys::Config::set("apiHost", service.host());
    signIn(parent());
  }
  ~GroupScreensFixture() override {
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    env.window().setRootViewController(nullptr);
    env.runUntilIdle();
    ZQVUserInformation::resetShared();
    net::HttpEngine::closeIdleConnections();
    setServerHooks({});
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  static sys::Json parent(const std::string& userId = "20001") {
    return {{"userId", userId}, {"realName", "王芳"},  {"userType", "G"}, {"isImUser", "1"},
            {"avatar", ""},    {"mobile", "13800000001"}, {"genearChilds", sys::Json::array({{{"userId", "30001"}, {"realName", "王小明"}}})}};
  }
  void signIn(const sys::Json& user) {
    ZQVUserInformation::userInforMationDic(user);
    ZQVUserInformation::registerServerHooks();
  }

  // A navigation controller at the window's root holding `root` (a blank screen when null).
  std::shared_ptr<ui::NavigationController> showNavigation(std::shared_ptr<ui::ViewController> root = nullptr) {
    if (!root) root = std::make_shared<ui::ViewController>();
    navigation = std::make_shared<ui::NavigationController>(root);
    // Dressed as the app's root navigation: an opaque green bar, content below it.
    navigation->navigationBar()->setBackgroundImage(ui::Image::withColor(ui::Color::rgb256(99, 163, 9), {1, 1}));
    env.show(navigation);
    env.runUntilIdle();
    return navigation;
  }
  void push(const std::shared_ptr<ui::ViewController>& screen) {
    if (!navigation) showNavigation();
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
  }
  std::shared_ptr<ui::ViewController> top() const { return navigation ? navigation->topViewController() : nullptr; }
  bool shows(const std::string& text) const { return env.findByText(text) != nullptr; }
  // The texts of the app-wide notices on the window (a hint lets touches through; a notice does not).
  std::vector<std::string> notices() const {
    std::vector<std::string> texts;
    for (const auto& hud : env.findAllOf<ui::ProgressHUD>())
      if (hud->mode() == ui::ProgressHUDMode::Text && hud->isUserInteractionEnabled()) texts.push_back(hud->labelText());
    return texts;
  }
  QImage screenshot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "groups" / (name + ".png");
    EXPECT_TRUE(env.screenshot(path)) << name;
    return env.snapshot();
  }

  test::UiEnvironment env;
  fake::FakeService service;
  bool started = false;
  std::shared_ptr<ui::NavigationController> navigation;
};
