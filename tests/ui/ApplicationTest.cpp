// The application object as the app's delegate sees it: launch, life-cycle calls in order, push
// registration answered on the main loop, local notifications on the clock, and URLs handed out.
#include <gtest/gtest.h>

#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "ui/Application.h"
#include "ui/WebURLOpener.h"

namespace {

using ui::Application;
using ui::ApplicationState;

// Writes down every call it gets, with what came with it.
class RecordingDelegate : public ui::ApplicationDelegate {
 public:
  // Holds launch, life-cycle and registration calls in the order they came. Local notifications go
  // to their own lists, so tests can compare this one exactly.
  std::vector<std::string> calls;
  sys::Json launchOptions;
  // What the delegate answers to launch; a test sets it to false to refuse.
  bool launchAnswer = true;
  std::vector<std::uint8_t> token;
  std::optional<sys::Error> registrationError;
  std::vector<ui::LocalNotification> local;
  // Runs parallel to local: localAt[i] is the clock time at which local[i] arrived.
  std::vector<double> localAt;

  bool didFinishLaunchingWithOptions(Application&, const sys::Json& options) override {
    calls.push_back("launch");
    launchOptions = options;
    return launchAnswer;
  }
  void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
  void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
  void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
  void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
  void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
  void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<std::uint8_t>& t) override {
    calls.push_back("token");
    token = t;
  }
  void didFailToRegisterForRemoteNotificationsWithError(Application&, const sys::Error& e) override {
    calls.push_back("registration failed");
    registrationError = e;
  }
  void didReceiveLocalNotification(Application&, const ui::LocalNotification& n) override {
    local.push_back(n);
    localAt.push_back(sys::now());
  }
};

class ApplicationTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, not in the order of this list, so env is
  // ready before Application::shared() is called. Moving env below app would reverse that.
  ApplicationTest() : app(Application::shared()), delegate(std::make_shared<RecordingDelegate>()) {}
  test::UiEnvironment env;
  std::shared_ptr<Application> app;
  std::shared_ptr<RecordingDelegate> delegate;
};

using Calls = std::vector<std::string>;

TEST_F(ApplicationTest, LaunchHandsTheOptionsToTheDelegateThenBecomesActive) {
  const sys::Json options = {{"UIApplicationLaunchOptionsRemoteNotificationKey", {{"type", "notice"}, {"id", 12}}}};
  EXPECT_TRUE(app->launch(delegate, options));
  EXPECT_EQ(delegate->launchOptions, options);
  EXPECT_EQ(delegate->calls, (Calls{"launch", "active"}));
  EXPECT_EQ(app->applicationState(), ApplicationState::Active);
  EXPECT_EQ(app->delegate(), delegate);

  // The delegate's answer is the launch's answer.
  Application::resetShared();
  // After the reset, shared() gives another application, while app still holds the one launched
  // above. The new one therefore gets its own delegate and its own launch.
  auto refusing = std::make_shared<RecordingDelegate>();
  refusing->launchAnswer = false;
  EXPECT_FALSE(Application::shared()->launch(refusing));
  // A launch without options hands the delegate an empty object rather than null, so it can look
  // up keys without checking first.
  EXPECT_TRUE(refusing->launchOptions.is_object() && refusing->launchOptions.empty());
}

TEST_F(ApplicationTest, LifeCycleCallsComeInOrderAndOnlyOnRealChanges) {
  app->launch(delegate);
  // Drops "launch" and "active", so that the list compared at the end starts with the move to the
  // background.
  delegate->calls.clear();

  app->enterBackground();
  EXPECT_EQ(app->applicationState(), ApplicationState::Background);
  app->enterBackground();  // already there
  app->enterForeground();
  EXPECT_EQ(app->applicationState(), ApplicationState::Active);
  app->enterForeground();  // already there
  app->terminate();
  // One move to the background makes two calls, "resign" then "background", and the way back makes
  // "foreground" then "active". The two repeated moves add nothing.
  EXPECT_EQ(delegate->calls, (Calls{"resign", "background", "foreground", "active", "terminate"}));
}

TEST_F(ApplicationTest, BadgeAndIdleTimerKeepWhatTheAppSets) {
  app->setApplicationIconBadgeNumber(7);
  app->setIdleTimerDisabled(true);
  EXPECT_EQ(app->applicationIconBadgeNumber(), 7);
  EXPECT_TRUE(app->isIdleTimerDisabled());
  app->setApplicationIconBadgeNumber(0);
  app->setIdleTimerDisabled(false);
  EXPECT_EQ(app->applicationIconBadgeNumber(), 0);
  EXPECT_FALSE(app->isIdleTimerDisabled());
}

TEST_F(ApplicationTest, RemoteRegistrationAnswersOnTheMainLoop) {
  struct Case {
    // Does double duty: it labels the row and is the one call the delegate is expected to record.
    const char* name;
    bool fails;
  };
  for (auto c : {Case{"token", false}, Case{"registration failed", true}}) {
    // Each round gets a fresh application, so the result set in the first round cannot answer in
    // the second.
    Application::resetShared();
    auto a = Application::shared();
    auto d = std::make_shared<RecordingDelegate>();
    a->launch(d);
    d->calls.clear();
    if (c.fails) a->setRemoteRegistrationFailure(sys::Error{"push", 3010, {}});
    else a->setRemoteRegistrationResult({0xde, 0xad, 0xbe, 0xef});

    a->registerForRemoteNotifications();
    // The answer waits for a turn of the main loop, so code that runs right after registering
    // still sees the unregistered state.
    EXPECT_TRUE(d->calls.empty()) << c.name << ": not within the call";
    env.runUntilIdle();
    EXPECT_EQ(d->calls, (Calls{c.name}));
    EXPECT_EQ(a->isRegisteredForRemoteNotifications(), !c.fails) << c.name;
    if (c.fails) {
      ASSERT_TRUE(d->registrationError);
      EXPECT_EQ(d->registrationError->code, 3010);
    } else {
      EXPECT_EQ(d->token, (std::vector<std::uint8_t>{0xde, 0xad, 0xbe, 0xef}));
    }
  }
}

// The fire date is a point on the clock, not a delay. The body is repeated in userInfo under
// "kind", which is how a cancelling test picks out a single notification.
ui::LocalNotification reminder(double fireDate, const std::string& body, int badge = 0) {
  ui::LocalNotification n;
  n.fireDate = fireDate;
  n.alertBody = body;
  n.applicationIconBadgeNumber = badge;
  n.userInfo = {{"kind", body}};
  return n;
}

TEST_F(ApplicationTest, LocalNotificationReachesTheDelegateAtItsFireDate) {
  app->launch(delegate);
  const double start = env.now();
  // Scheduled in the opposite order to their dates, so the order of arrival shows that the date
  // decides.
  app->scheduleLocalNotification(reminder(start + 60, "作业提醒"));
  app->scheduleLocalNotification(reminder(start + 30, "朗读提醒"));
  ASSERT_EQ(app->scheduledLocalNotifications().size(), 2u);

  env.advance(29);
  EXPECT_TRUE(delegate->local.empty());
  // The clock reaches start + 30 exactly, and advance() alone is enough to deliver what has fallen
  // due.
  env.advance(1);
  ASSERT_EQ(delegate->local.size(), 1u);
  EXPECT_EQ(delegate->local[0].alertBody, "朗读提醒");
  EXPECT_EQ(delegate->local[0].userInfo["kind"], "朗读提醒");
  EXPECT_DOUBLE_EQ(delegate->localAt[0], start + 30);
  EXPECT_EQ(app->scheduledLocalNotifications().size(), 1u);

  // The clock goes on to start + 70, yet the arrival is recorded at start + 60: a notification
  // fires at its own time within the step, not at the end of it.
  env.advance(40);
  ASSERT_EQ(delegate->local.size(), 2u);
  EXPECT_DOUBLE_EQ(delegate->localAt[1], start + 60);
  EXPECT_TRUE(app->scheduledLocalNotifications().empty());
}

TEST_F(ApplicationTest, CancelledLocalNotificationsNeverFire) {
  app->launch(delegate);
  const double start = env.now();
  app->scheduleLocalNotification(reminder(start + 10, "keep"));
  // Shares its fire date with the one to keep, so only userInfo tells them apart.
  app->scheduleLocalNotification(reminder(start + 10, "drop"));
  // The predicate is asked about scheduled notifications, and those it answers true for are
  // dropped.
  app->cancelLocalNotification([](const ui::LocalNotification& n) { return n.userInfo["kind"] == "drop"; });
  ASSERT_EQ(app->scheduledLocalNotifications().size(), 1u);
  env.advance(20);
  ASSERT_EQ(delegate->local.size(), 1u);
  EXPECT_EQ(delegate->local[0].alertBody, "keep");

  app->scheduleLocalNotification(reminder(start + 40, "later"));
  app->scheduleLocalNotification(reminder(start + 50, "later still"));
  app->cancelAllLocalNotifications();
  // Moves the clock from start + 20 to start + 80, past both cancelled dates, so a notification
  // that survived the cancelling would have shown up.
  env.advance(60);
  EXPECT_EQ(delegate->local.size(), 1u);
  EXPECT_TRUE(app->scheduledLocalNotifications().empty());
}

TEST_F(ApplicationTest, LocalNotificationPresentedNowOrFiringInTheBackground) {
  app->launch(delegate);
  // Delivered within the call: the delegate has it before the loop turns or the clock moves, and
  // the fire date of 0 plays no part.
  app->presentLocalNotificationNow(reminder(0, "now"));
  ASSERT_EQ(delegate->local.size(), 1u);

  // In the background it is shown to the person, not handed to the app, and it sets the badge.
  app->enterBackground();
  app->scheduleLocalNotification(reminder(env.now() + 5, "while away", 3));
  env.advance(5);
  EXPECT_EQ(delegate->local.size(), 1u);
  // The count of one also shows that the notification handed to the delegate in the foreground was
  // not added to this list.
  ASSERT_EQ(app->deliveredLocalNotifications().size(), 1u);
  EXPECT_EQ(app->deliveredLocalNotifications()[0].alertBody, "while away");
  EXPECT_EQ(app->applicationIconBadgeNumber(), 3);
}

TEST_F(ApplicationTest, LocalNotificationDueInThePastFiresOnTheNextTurn) {
  app->launch(delegate);
  app->scheduleLocalNotification(reminder(env.now() - 100, "late"));
  // Even an overdue notification is not delivered from inside the scheduling call. It needs a turn
  // of the loop, but no advance of the clock.
  EXPECT_TRUE(delegate->local.empty());
  env.runUntilIdle();
  ASSERT_EQ(delegate->local.size(), 1u);
  EXPECT_EQ(delegate->local[0].alertBody, "late");
}

// Each kind of address goes to the one place that opens it, whatever the case of its scheme; an
// address nothing opens answers false and is not recorded.
TEST_F(ApplicationTest, OpenURLHandsEachAddressToItsOpener) {
  std::vector<std::string> browsed, dialled, texted, mailed;
  // Captured by reference in the phone opener below, so changing it later changes that opener's
  // answer without installing another.
  bool phoneAnswers = true;
  // The web opener returns nothing, while the phone, text and mail openers report whether they
  // took the address.
  ui::setWebURLOpener([&](const std::string& url) { browsed.push_back(url); });
  ui::setTelURLOpener([&](const std::string& url) {
    dialled.push_back(url);
    return phoneAnswers;
  });
  ui::setSmsURLOpener([&](const std::string& url) {
    texted.push_back(url);
    return true;
  });
  ui::setMailURLOpener([&](const std::string& url) {
    mailed.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
    // The list that must grow by this address, or null when no opener is called. Null does not
    // mean refused: the "itms-services" address opens without an opener.
    std::vector<std::string>* openedBy;
  };
  const Case cases[] = {
      {"tel:4008001234", true, &dialled},
      {"Tel:110", true, &dialled},
      {"telprompt:120", true, &dialled},
      {"sms:13800138000", true, &texted},
      {"SMS:10086?body=hi", true, &texted},
      {"mailto:help@example.com", true, &mailed},
      {"http://www.example.com/help", true, &browsed},
      {"HTTPS://WWW.EXAMPLE.COM", true, &browsed},
      {"itms-services:///?action=download-manifest&url=https://x/a.plist", true, nullptr},
      {"ftp://files.example.com/a.zip", false, nullptr},
      {"someapp://open", false, nullptr},
      {"not a url", false, nullptr},
      {"", false, nullptr},
  };
  std::vector<std::string> recorded;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Taken before both calls below. Growth by exactly one means that canOpenURL() only answers
    // and that openURL() alone hands the address out.
    const auto before = c.openedBy ? c.openedBy->size() : 0;
    EXPECT_EQ(app->canOpenURL(c.url), c.opens);
    EXPECT_EQ(app->openURL(c.url), c.opens);
    if (c.openedBy) {
      ASSERT_EQ(c.openedBy->size(), before + 1);
      EXPECT_EQ(c.openedBy->back(), c.url);
    }
    if (c.opens) recorded.push_back(c.url);
  }
  // The recorded addresses keep the order of opening and the spelling they were asked with,
  // including the capitals in "Tel:110".
  EXPECT_EQ(app->openedURLs(), recorded);
  // Three dialled, two texted, one mailed and two browsed make 8. The ninth address that opened,
  // "itms-services", went to none of them.
  EXPECT_EQ(browsed.size() + dialled.size() + texted.size() + mailed.size(), 8u) << "each went to one opener";

  // An opener that refuses: the address did not open.
  phoneAnswers = false;
  // The opener is called here, but its refusal becomes the answer of openURL(), and the address is
  // not added to the record.
  EXPECT_FALSE(app->openURL("tel:119"));
  EXPECT_EQ(app->openedURLs(), recorded);

  // Without openers, calls, texts and mails open nothing; web links are still recorded.
  ui::setWebURLOpener(nullptr);
  ui::setTelURLOpener(nullptr);
  ui::setSmsURLOpener(nullptr);
  ui::setMailURLOpener(nullptr);
  for (const char* url : {"tel:119", "telprompt:119", "sms:10086", "mailto:a@example.com"}) {
    EXPECT_FALSE(app->canOpenURL(url)) << url;
    EXPECT_FALSE(app->openURL(url)) << url;
  }
  EXPECT_TRUE(app->openURL("https://www.example.com/after"));
  EXPECT_EQ(app->openedURLs().back(), "https://www.example.com/after");
  // Still the two from the table: the last link was opened and recorded without the removed opener
  // being called.
  EXPECT_EQ(browsed.size(), 2u);
}

// A mail reaches the mail program with its addresses and the fields a person reads before sending;
// whatever else a page or a message packs into the address (a file to attach, a hidden copy) stays
// behind, however it is spelled.
TEST_F(ApplicationTest, AMailReachesTheMailProgramWithItsAddressesSubjectAndBodyOnly) {
  std::vector<std::string> mailed;
  ui::setMailURLOpener([&](const std::string& url) {
    mailed.push_back(url);
    return true;
  });
  // Pairs the address as asked for with the one the mail program must receive.
  struct Case {
    const char* asked;
    const char* mailed;
  };
  // Field names are compared decoded and without case, but what is kept stays as spelled:
  // "%61ttach" is recognized as "attach" and dropped, while "%73ubject" passes unchanged. An
  // encoded "%26" inside a body does not split it, so the "attach" behind it remains plain text.
  // When no field is left, the question mark goes too.
  const Case cases[] = {
      {"mailto:help@example.com", "mailto:help@example.com"},
      {"mailto:help@example.com?subject=%E9%97%AE%E9%A2%98&body=hi%20there",
       "mailto:help@example.com?subject=%E9%97%AE%E9%A2%98&body=hi%20there"},
      {"mailto:a@example.com,b@example.com?to=c@example.com&cc=d@example.com&bcc=e@example.com&body=x",
       "mailto:a@example.com,b@example.com?to=c@example.com&cc=d@example.com&body=x"},
      {"mailto:a@example.com?attach=/home/parent/.ssh/id_rsa&subject=hi", "mailto:a@example.com?subject=hi"},
      {"mailto:a@example.com?Attach=file:///etc/passwd&ATTACHMENT=/tmp/x", "mailto:a@example.com"},
      {"mailto:a@example.com?%61ttach=/etc/passwd&%73ubject=hi", "mailto:a@example.com?%73ubject=hi"},
      {"MAILTO:a@example.com?SUBJECT=Hi&In-Reply-To=%3Cid%40example.com%3E&X-Mailer=vavo",
       "MAILTO:a@example.com?SUBJECT=Hi"},
      {"mailto:a@example.com?body=a%26attach%3D%2Fetc%2Fpasswd", "mailto:a@example.com?body=a%26attach%3D%2Fetc%2Fpasswd"},
      {"mailto:a@example.com?&&subject=x&attach&", "mailto:a@example.com?subject=x"},
      {"mailto:a@example.com?subject=x#attach=/etc/passwd", "mailto:a@example.com?subject=x"},
      {"mailto:?to=a@example.com&attach=/x", "mailto:?to=a@example.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    // Emptied for each row, so the comparison below also proves that the opener was called exactly
    // once.
    mailed.clear();
    EXPECT_TRUE(app->openURL(c.asked));
    EXPECT_EQ(mailed, std::vector<std::string>{c.mailed});
    // The record holds the address as it was handed on, not as it was asked for.
    EXPECT_EQ(app->openedURLs().back(), c.mailed);
  }
  // The opener refers to the local list, which ends with this test.
  ui::setMailURLOpener(nullptr);
}

}  // namespace
