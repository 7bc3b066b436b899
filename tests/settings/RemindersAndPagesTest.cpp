/*
 * Checks the reminder switches and the two web pages of the settings. The first fixture clears the
 * three stored switch keys, and its tests compare the switches on screen with those keys, down to
 * whether an arriving message makes a sound. The second fixture opens the about and use-help pages
 * in a simulated web engine and follows their addresses, loading notices and links. Stored
 * defaults, the web engine and the telephone are shared state, so what a test sets before opening
 * a page decides what that page shows.
 */
#include "SettingsFixture.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/LocalChatClient.h"
#include "kits/Telephony.h"
#include "media/SystemSound.h"
#include "messaging/IMCDDeviceManager.h"
#include "settings/ZQVSettingWebRules.h"
#include "settings/screens/ZQVAboutLanzoTableViewController.h"
#include "settings/screens/ZQVHelpCenterViewCtrl.h"
#include "settings/screens/ZQVSettingMessageRemindViewController.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/WebView.h"

namespace {

using sys::Json;

// "(none)" stands for a key that was never written, which keeps it apart from a stored "0" or an
// empty text.
std::string stored(const std::string& key) { return sys::UserDefaults::standard().stringForKey(key).value_or("(none)"); }
// Returns master, sound and vibration in that order, the same order as switches() in the fixture,
// so the two lists can be read side by side.
std::vector<std::string> storedSwitches() {
  return {stored("Notification_MessageRemind"), stored("Notification_ReceiveMsg_Voice"),
          stored("Notification_ReceiveMsg_Vibrate")};
}

class Reminders : public SettingsFixture {
 protected:
  // Stored defaults outlast a single test. The keys are removed so that each test begins as a
  // fresh install, before sign-in or a page can read an old value.
  void SetUp() override {
    for (auto* key : {"Notification_MessageRemind", "Notification_ReceiveMsg_Voice", "Notification_ReceiveMsg_Vibrate"})
      sys::UserDefaults::standard().removeObject(key);
    tabBar = signedIn();
    ASSERT_TRUE(tabBar);
  }
  std::shared_ptr<ZQVSettingMessageRemindViewController> open() {
    auto page = std::make_shared<ZQVSettingMessageRemindViewController>();
    navigation()->pushViewController(page, false);
    app.runUntilIdle();
    return page;
  }
  // Where each switch stands and whether it can be changed: master, sound, vibration.
  static std::vector<std::pair<bool, bool>> switches(const ZQVSettingMessageRemindViewController& page) {
    std::vector<std::pair<bool, bool>> out;
    // Collects the addresses of the page's own switch pointers, which works because the getters
    // return references.
    for (auto* s : {&page.messageRemindSwitch(), &page.voiceSwitch(), &page.vibrateSwitch()})
      out.emplace_back((*s)->isOn(), (*s)->isEnabled());
    return out;
  }
  using States = std::vector<std::pair<bool, bool>>;
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(Reminders, AFreshInstallShowsAndStoresAllThreeOn) {
  auto page = open();
  EXPECT_EQ(switches(*page), (States{{true, true}, {true, true}, {true, true}}));
  // The keys were absent before the page opened, so opening it also writes the defaults; they are
  // not merely displayed.
  EXPECT_EQ(storedSwitches(), (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_TRUE(shows("新消息提醒"));
  EXPECT_EQ(page->voiceTitleLabel()->textColor(), ui::Color::rgb256(31, 31, 31));
  EXPECT_EQ(page->line(0)->frame().y(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(page->line(i)->frame().height(), 0.5);
  const auto shot = app.snapshot();
  auto centre = test::UiEnvironment::centerInWindow(*page->voiceSwitch());
  // Twelve points left of the centre falls on the coloured track, since the knob of a switch that
  // is on sits at the right.
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {centre.x - 12, centre.y}), ui::Color::rgb256(99, 163, 9), 0.1))
      << "an on switch is theme green";
  screenshot("reminders");
}

// Walks through the rules in one sequence, each step starting from the state the last one left.
// Turning the master off disables the other two but keeps their values, and turning both others
// off takes the master off with them. Turning the master on while both are off brings all three
// on, so a master that is on with nothing under it does not occur.
TEST_F(Reminders, TheSwitchesStayConsistent) {
  auto page = open();
  // Master off: the others grey out where they stand, their keys untouched.
  app.tap(*page->messageRemindSwitch());
  EXPECT_EQ(switches(*page), (States{{false, true}, {true, false}, {true, false}}));
  EXPECT_EQ(storedSwitches(), (std::vector<std::string>{"0", "1", "1"}));
  app.tap(*page->voiceSwitch());  // disabled: nothing changes
  EXPECT_EQ(stored("Notification_ReceiveMsg_Voice"), "1");

  // Master on again: nothing else moves.
  app.tap(*page->messageRemindSwitch());
  EXPECT_EQ(switches(*page), (States{{true, true}, {true, true}, {true, true}}));

  // Sound off, then vibration off: the master follows them off.
  app.tap(*page->voiceSwitch());
  // With vibration still on, turning off sound leaves the master at "1".
  EXPECT_EQ(storedSwitches(), (std::vector<std::string>{"1", "0", "1"}));
  app.tap(*page->vibrateSwitch());
  EXPECT_EQ(switches(*page), (States{{false, true}, {false, false}, {false, false}}));
  EXPECT_EQ(storedSwitches(), (std::vector<std::string>{"0", "0", "0"}));

  // Master on with both off: both come on with it.
  app.tap(*page->messageRemindSwitch());
  EXPECT_EQ(switches(*page), (States{{true, true}, {true, true}, {true, true}}));
  EXPECT_EQ(storedSwitches(), (std::vector<std::string>{"1", "1", "1"}));
}

TEST_F(Reminders, StoredValuesAreShownAndAMasterOffGreysTheOthers) {
  ZQVUserDefaults::setNotification_MessageRemind(false);
  ZQVUserDefaults::setNotification_ReceiveMsg_Voice(false);
  ZQVUserDefaults::setNotification_ReceiveMsg_Vibrate(true);
  auto page = open();
  // Vibration is shown on but disabled: the stored value stays visible even while the master
  // blocks it.
  EXPECT_EQ(switches(*page), (States{{false, true}, {false, false}, {true, false}}));
}

TEST_F(Reminders, WithTheMasterOffANewMessageNeitherSoundsNorVibrates) {
  // The sender needs an account on the hub, and the signed-in parent is logged in to messaging a
  // few seconds after launch; before that a message would not reach the app.
  app.hub->registerAccount("20009", "pw");
  app.advance(5.0);  // the messaging login after launch
  app.runUntilIdle();
  ASSERT_TRUE(app.chat->isLoggedIn());
  auto page = open();
  app.tap(*page->messageRemindSwitch());
  ASSERT_EQ(stored("Notification_MessageRemind"), "0");

  ui::Application::shared()->enterBackground();
  // The log is cleared after the app enters the background, so it holds nothing but what the
  // injected message causes.
  media::SystemSound::clearLog();
  kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("明天见"));
  message.messageId = "m1";
  message.from = "20009";
  message.to = "20001";
  message.conversationChatter = "20009";
  app.hub->injectMessage(message);
  app.runUntilIdle();
  EXPECT_TRUE(media::SystemSound::log().empty());

  // The same message with the master on sounds and vibrates: the test can see both.
  ZQVUserDefaults::setNotification_MessageRemind(true);
  app.advance(3.5);
  message.messageId = "m2";
  app.hub->injectMessage(message);
  app.runUntilIdle();
  int sounds = 0, vibrations = 0;
  for (const auto& e : media::SystemSound::log()) {
    // Each comparison adds 1 when it is true, so the checks below demand exactly one sound and one
    // vibration, not merely some.
    sounds += e.soundID == IMCDDeviceManager::kBuiltInNewMessageSound;
    vibrations += e.soundID == media::kSystemSoundVibrate;
  }
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(vibrations, 1);
}

// The about and use-help pages over a signed-in main screen.
class WebPages : public SettingsFixture {
 protected:
  void SetUp() override {
    ui::WebEngine::shared().reset();
    telephone = std::make_shared<kits::LocalTelephony>();
    kits::Telephony::setShared(telephone);
    ASSERT_TRUE(signedIn());
  }
  void TearDown() override {
    kits::Telephony::setShared(nullptr);
    ui::WebEngine::shared().reset();
  }
  template <class T>
  std::shared_ptr<T> open() {
    auto page = std::make_shared<T>();
    navigation()->pushViewController(page, false);
    app.runUntilIdle();
    return page;
  }
  // Lists the addresses in the order they were loaded since the last reset.
  std::vector<std::string> loadedAddresses() {
    std::vector<std::string> out;
    for (const auto& load : ui::WebEngine::shared().loads()) out.push_back(load.url);
    return out;
  }
  // Looks through the direct subviews alone and returns the first web view, or null if there is
  // none. It serves both pages, whatever their type.
  std::shared_ptr<ui::WebView> pageWebView(ui::ViewController& page) {
    for (auto& v : page.view()->subviews())
      if (auto web = std::dynamic_pointer_cast<ui::WebView>(v)) return web;
    return nullptr;
  }
  std::shared_ptr<kits::LocalTelephony> telephone;
};

TEST_F(WebPages, BothPagesFollowTheStoredHostElseTheDefaultOne) {
  const std::string defaultHost = app.service.host();
  struct Case {
    std::optional<std::string> storedHost;
    std::string aboutUrl;
    std::string helpUrl;
  };
  // The case without a stored host has to come first: nothing in the loop removes a stored
  // address, so it would still apply to a later round.
  const Case cases[] = {
      {std::nullopt, "http://" + defaultHost + "/support/about/teching.html", "http://" + defaultHost + "/app/10001/002"},
      {"api.school.example:8080", "http://api.school.example:8080/support/about/teching.html",
       "http://api.school.example:8080/app/10001/002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aboutUrl);
    if (c.storedHost) ZQVUserDefaults::setServerAddress(*c.storedHost);
    // Clears the loads of the previous round, so that the comparison sees just the two addresses
    // of this one, about page first.
    ui::WebEngine::shared().reset();
    auto about = open<ZQVAboutLanzoTableViewController>();
    EXPECT_TRUE(shows("关于我们"));
    auto help = open<ZQVHelpCenterViewCtrl>();
    EXPECT_TRUE(shows("使用帮助"));
    EXPECT_EQ(loadedAddresses(), (std::vector<std::string>{c.aboutUrl, c.helpUrl}));
    // These pages have no bottom bar, so the web view takes 667 - 64 = 603 points.
    EXPECT_EQ(pageWebView(*about)->frame(), ui::Rect(0, 0, 375, 667 - 64));
    navigation()->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(WebPages, TheAboutPageWaitsForItsDocumentAndSaysWhenItFails) {
  ui::WebLoadOutcome slow;
  slow.duration = 2.0;
  ui::WebEngine::shared().setOutcome("", slow);
  auto about = open<ZQVAboutLanzoTableViewController>();
  EXPECT_TRUE(shows("加载中...."));
  // The load takes 2 s, so 2.1 s is just past its end and the loading notice must be gone.
  app.advance(2.1);
  app.runUntilIdle();
  EXPECT_FALSE(shows("加载中...."));

  ui::WebLoadOutcome failing;
  failing.succeeds = false;
  failing.duration = 1.0;
  ui::WebEngine::shared().setOutcome("", failing);
  // The first page is removed before the failing one opens, so the notices checked below belong to
  // the new page.
  navigation()->popViewControllerAnimated(false);
  about = open<ZQVAboutLanzoTableViewController>();
  app.advance(1.1);
  // The load fails at 1 s. This further second leaves time for the loading notice to give way to
  // the failure text.
  app.advance(1.0);
  app.runUntilIdle();
  EXPECT_FALSE(shows("加载中...."));
  EXPECT_TRUE(shows(ZQVSettingWebRules::kLoadFailed));
}

TEST_F(WebPages, GoingBackWhileLoadingLeavesALateFinishAlone) {
  ui::WebLoadOutcome slow;
  slow.duration = 2.0;
  ui::WebEngine::shared().setOutcome("", slow);
  auto about = open<ZQVAboutLanzoTableViewController>();
  // Holding the web view here keeps it alive after the page lets go of it, so its delegate can
  // still be examined and its load can still finish late.
  auto web = about->webView();
  ASSERT_TRUE(web);
  navigation()->popViewControllerAnimated(false);
  app.runUntilIdle();
  // Leaving has to cut both ties, the page's hold on the web view and the web view's delegate.
  // Otherwise the finish at 2 s would call back into a page that has already gone.
  EXPECT_FALSE(about->webView());
  EXPECT_FALSE(web->delegate());
  app.advance(2.1);
  app.runUntilIdle();  // the late finish reaches nobody
}

TEST_F(WebPages, OnlyWebLinksLoadInPlaceAndATelephoneLinkAsksFirst) {
  for (bool about : {true, false}) {
    SCOPED_TRACE(about ? "about" : "use help");
    std::shared_ptr<ui::ViewController> page;
    if (about) {
      page = open<ZQVAboutLanzoTableViewController>();
    } else {
      page = open<ZQVHelpCenterViewCtrl>();
    }
    app.advance(0.5);
    auto web = pageWebView(*page);
    ASSERT_TRUE(web);
    // Drops the record of the page's own load, so that the list below contains clicked links
    // alone.
    ui::WebEngine::shared().reset();
    web->clickLink("https://example.org/help");
    web->clickLink("javascript:alert(1)");
    web->clickLink("file:///etc/passwd");
    // Of the three clicks just the https link is loaded; the javascript: and file: links are
    // refused without a load.
    EXPECT_EQ(loadedAddresses(), (std::vector<std::string>{"https://example.org/help"}));

    web->clickLink("tel:4001234567");
    auto question = alert();
    ASSERT_TRUE(question);
    // The question shows the bare number, while the address opened after the answer keeps its tel:
    // scheme.
    EXPECT_EQ(question->title(), "4001234567");
    EXPECT_EQ(question->buttonTitleAtIndex(question->cancelButtonIndex()), "取消");
    EXPECT_EQ(question->buttonTitleAtIndex(question->firstOtherButtonIndex()), "呼叫");
    EXPECT_TRUE(telephone->openedURLs().empty()) << "nothing is dialled before the answer";
    app.tap(*app.findByText("呼叫"));
    EXPECT_EQ(telephone->openedURLs(), (std::vector<std::string>{"tel:4001234567"}));
    // A new telephone gives the second round an empty record; with the old one its list would hold
    // two calls. Both the member and the shared instance must change, because the test reads one
    // and the page uses the other.
    telephone = std::make_shared<kits::LocalTelephony>();
    kits::Telephony::setShared(telephone);
    navigation()->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

}  // namespace
