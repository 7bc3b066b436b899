/*
 * Drives the whole app against a fake service through registration, phone binding, phone change
 * and password recovery, checking the screens reached, the requests sent and the notices shown. A
 * test usually opens the look-up with openLookUp, passes it with lookUpWith and then fills the
 * code step or the new-password screen, scripting a service reply before the tap that asks for it.
 * Waiting is done with app.advance, so the delays of notices and the countdown are part of what is
 * checked. The countdown object and the registered page hooks outlive a single test, so the
 * fixture resets both around each one.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVTimer.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVInputValidateCodeViewController.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVRegisterAccountExistingViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "app/ZQVWelComeViewController.h"
#include "children/screens/ZQVBingDingChildListViewController.h"
#include "children/screens/ZQVRegisterKinshipListViewController.h"
#include "homework/screens/ZQVLGChildHeadView.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "settings/ZQVSettingTableViewController.h"
#include "ShellFixture.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

constexpr const char* kPhone = "13800138000";
// The one captcha the fake service accepts; other text, or none, is answered as a wrong captcha.
constexpr const char* kCaptcha = "AB12";
// Typed as the SMS code. It differs from the "135790" the fake service echoes, so an echoed code
// that slipped into a field could not pass for a typed one.
constexpr const char* kCode = "246810";
// Nine letters and digits, inside the 6 to 20 the password rule allows.
constexpr const char* kPassword = "newpass88";

// What the scripted answers lead to. CodeRight and Success both mean an accepted code; they differ
// in whether children are found (page types 1 and 5) or whether the signed-in parent has a child
// in a class (page type 2). On page type 3 they end alike.
enum class Outcome { CaptchaWrong, CodeWrong, PhoneRegistered, CodeRight, Success };

// The result becomes part of a test name, where GoogleTest accepts letters, digits and underscores
// and wants each name to be unique. The last return serves a value outside the enumerators.
const char* outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::CaptchaWrong: return "CaptchaWrong";
    case Outcome::CodeWrong: return "CodeWrong";
    case Outcome::PhoneRegistered: return "PhoneRegistered";
    case Outcome::CodeRight: return "CodeRight";
    case Outcome::Success: return "Success";
  }
  return "";
}

// Reads in binary mode so that image bytes are not altered on the way. A file that cannot be
// opened gives an empty string rather than an error, so a wrong path would show up later as a
// captcha without a picture.
std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// The whole app on the sign-in road, with a service that knows one captcha and one SMS code. The
// pages made elsewhere (unverified identity, account settings, disabled-account notice) are
// stand-ins the tests count.
class AccountRoads : public ShellFixture {
 protected:
  // The countdown is cleared first because an earlier test in the same process may have left it
  // running. The head image doubles as the captcha picture; the tests care that a picture arrives,
  // not what it shows.
  void SetUp() override {
    resetCountdown();
    useStandIns();
    app.service.serveFile("/captcha.png", fileBytes(test::Environment::sourceDir() / "resources" / "images" /
                                                    "chat_head_image@2x.png"));
    // A test that scripts this path again replaces the answer, so a later request for a good
    // captcha needs it set anew.
    app.service.reply("/00/110", Json{{"result", 1}, {"msg", ""}, {"data", {{"image", app.service.url() + "/captcha.png"}}}});
    // The service sends the code to the phone and, as some services do, echoes it in the reply.
    app.service.handle("/00/3/0", [](const fake::Request& request) {
      if (request.params.value("code", "") != kCaptcha) return fake::Reply::result(0, "图形验证码错误");
      return fake::Reply::result(1, "", Json{{"validate", "135790"}});
    });
  }
  // The hooks hold lambdas that capture this fixture, so they must be gone before it is destroyed;
  // a later call would reach a dead object.
  void TearDown() override {
    setAccountRoadScreens({});
    resetCountdown();
  }
  // The app registers the real pages when it launches; the tests put their stand-ins back after that.
  void useStandIns() {
    // The hooks stand in this order: make the unverified-identity page, tell whether a controller
    // is the account settings page, show the disabled-account notice. The settings page is
    // recognised by address, so until a test sets settingsPage no controller matches.
    setAccountRoadScreens({[this] {
                             ++noResultPages;
                             auto page = std::make_shared<BaseViewController>();
                             noResultPage = page;
                             return page;
                           },
                           [this](const ui::ViewController& controller) { return &controller == settingsPage.get(); },
                           [this] { ++disabledHints; }});
  }
  // The timer is one shared object, so a delegate left from an earlier screen would go on
  // receiving its ticks. The screen is detached and the count put back.
  static void resetCountdown() {
    ZQVTimer::sharedZQVTimer()->setDelegate(nullptr);
    ZQVTimer::sharedZQVTimer()->resetTime();
  }

  bool shows(const std::string& text) { return app.findByText(text) != nullptr; }
  // Requests finish in the first run, which starts the 0.6 s delay of an error notice; 0.7 s
  // passes it, and the second run lets the notice appear.
  void settle() {
    app.runUntilIdle();
    app.advance(0.7);  // error notices come 0.6 s after the failure
    app.runUntilIdle();
  }

  // After a failed request: a server's message shows at once and no network notice follows; with
  // none, the network notice comes only after 0.6 s. The notice is waited out.
  void expectFailureTold(const std::string& message) {
    // Looks at three moments after the failure: at once, at 0.5 s and at 0.5 + 0.2 = 0.7 s, on
    // either side of the 0.6 s delay. The caller must not settle before this, or the early checks
    // would come too late.
    constexpr const char* kNetwork = "网络异常稍后重试";
    app.runUntilIdle();
    if (!message.empty()) EXPECT_TRUE(shows(message)) << "at once";
    EXPECT_FALSE(shows(kNetwork)) << message;
    app.advance(0.5);
    app.runUntilIdle();
    EXPECT_FALSE(shows(kNetwork)) << message;
    app.advance(0.2);
    app.runUntilIdle();
    // Works in both directions: an empty message requires the network notice, a server's message
    // forbids it.
    EXPECT_EQ(shows(kNetwork), message.empty()) << message;
    app.advance(3.5);
    app.runUntilIdle();
  }

  // Gives null when the app does not start on the welcome screen or the tap does not lead to the
  // sign-in screen, so callers check the result before using it.
  std::shared_ptr<ZQVParentLogViewController> signInScreen() {
    launchAndWait();
    auto welcome = topAs<ZQVWelComeViewController>();
    if (!welcome) return nullptr;
    app.tap(*welcome->loginButton());
    return topAs<ZQVParentLogViewController>();
  }
  // The reply carries the digest of the same "abc123" that is typed, so the record and the typed
  // password agree. The account typed is the one in the user data, or empty text when it has none.
  void signIn(const std::shared_ptr<ZQVParentLogViewController>& screen, const Json& user) {
    Json data = user;
    data["password"] = sys::md5Hex("abc123");
    app.service.reply("/00/1", Json{{"result", 1}, {"msg", ""}, {"data", data}});
    screen->tf_Account()->setText(data.value("account", ""));
    screen->tf_Secrect()->setText("abc123");
    app.tap(*screen->logBtn());
    app.runUntilIdle();
  }

  // Opens the look-up the way each road's opener does.
  std::shared_ptr<ZQVGetAccountWithImageViewController> openLookUp(int pageType) {
    // Page type 3 starts on the main screen and pushes the look-up itself. The others begin at the
    // sign-in screen: 1 by the register button, 6 by the forgotten-password button, 2 and 5 by
    // signing in as a parent without a bound phone or as a student. An unhandled type stays on the
    // sign-in screen and so ends in null.
    if (pageType == 3) {
      mainScreen();
      useStandIns();
      auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
      // Put beneath the look-up so that the road has a settings page to return to; the test later
      // compares the top screen with this object.
      settingsPage = std::make_shared<BaseViewController>();
      navigation->pushViewController(settingsPage, false);
      auto lookUp = std::make_shared<ZQVGetAccountWithImageViewController>();
      lookUp->setPageType(3);
      lookUp->setUserType("G");
      lookUp->setPhoneNumber("13900139000");
      navigation->pushViewController(lookUp, false);
    } else {
      auto screen = signInScreen();
      if (!screen) return nullptr;
      useStandIns();
      if (pageType == 1) app.tap(*screen->registerBtn());
      if (pageType == 6) app.tap(*screen->forgetPassWordBtn());
      if (pageType == 2) signIn(screen, test::AppEnvironment::parent());  // no "accountMobile": bind one
      if (pageType == 5) {
        // Scripted before the sign-in so that the empty list is ready when the student's road asks
        // for it.
        app.service.reply("/03/17", Json{{"result", 1}, {"msg", ""}, {"data", Json::array()}});
        Json student = test::AppEnvironment::student();
        student["accountMobile"] = "13700137000";
        signIn(screen, student);
      }
    }
    app.runUntilIdle();
    // Null when another screen came out on top. The extra half second is spent only when the
    // look-up did open.
    auto lookUp = topAs<ZQVGetAccountWithImageViewController>();
    if (lookUp) app.advance(0.5);
    return lookUp;
  }

  // The tap moves the focus and type sends the text to the focused field, so the order matters.
  // Text is added to what the field holds; tests that fill a field again clear it first.
  void typeInto(ui::TextField& field, const std::string& text) {
    app.tap(field);
    app.type(text);
  }
  // Settles at the end, so error notices are already on screen on return. A test that checks when
  // a notice appears has to type and tap without this helper.
  void lookUpWith(const std::shared_ptr<ZQVGetAccountWithImageViewController>& lookUp, const std::string& account,
                  const std::string& captcha) {
    typeInto(*lookUp->accountTF()->contentField(), account);
    typeInto(*lookUp->validationTF()->contentField(), captcha);
    app.tap(*lookUp->goNext());
    settle();
  }
  // The password is typed only if the step has a password box, which page types 1 and 5 have and 2
  // and 3 lack. The argument is ignored otherwise.
  void codeStepWith(const std::shared_ptr<ZQVGetAccountSecrectViewController>& step, const std::string& code,
                    const std::string& password) {
    app.advance(3.0);  // the notice that the code was sent covers the screen for a while
    typeInto(*step->codeTF(), code);
    if (step->passwordView()) typeInto(*step->passwordView()->passwordTF(), password);
    app.tap(*step->nextBtn());
    settle();
  }

  // Counted rather than flagged, so a page opened twice would be noticed too.
  int noResultPages = 0;
  int disabledHints = 0;
  // The page most recently made by the hook, kept so a test can check that this very object is on
  // top.
  std::shared_ptr<ui::ViewController> noResultPage;
  std::shared_ptr<ui::ViewController> settingsPage;
};

// An account already registered under the phone. It brings both the readable password, which the
// next screen displays, and its digest, which is sent when signing in. Status 0 makes it a
// disabled account.
Json registered(const std::string& account, int status = 1) {
  return {{"userId", "20077"}, {"userType", "G"}, {"account", account}, {"avatar", ""},
          {"passwordPlaintext", "Qz81kw"}, {"password", sys::md5Hex("Qz81kw")}, {"status", status}};
}

// A fresh parent without children, so any child seen later must come from another part of the
// reply or from a binding. Its password is the digest of the one typed at the code step.
Json newUser() {
  Json user = test::AppEnvironment::parent("20088");
  user["genearChilds"] = Json::array();
  user["password"] = sys::md5Hex(kPassword);
  return user;
}

// --- Registration and the phone roads: one case per outcome of each road ---

struct RoadCase {
  int pageType;
  Outcome outcome;
};

// Page type 1 with CodeRight becomes "PageType1_CodeRight"; since no pair occurs twice in the case
// list, the names stay unique.
std::string roadName(const ::testing::TestParamInfo<RoadCase>& info) {
  return "PageType" + std::to_string(info.param.pageType) + "_" + outcomeName(info.param.outcome);
}

class CodeRoad : public AccountRoads, public ::testing::WithParamInterface<RoadCase> {};

// One body walks all page types. It checks the look-up and the code request in common, scripts the
// answer that yields the wanted outcome, submits the code step, and then checks the request and
// the screen where that road ends.
TEST_P(CodeRoad, WalksToItsEnd) {
  const auto [pageType, outcome] = GetParam();
  auto lookUp = openLookUp(pageType);
  ASSERT_TRUE(lookUp);
  EXPECT_EQ(lookUp->pageType(), pageType);
  EXPECT_TRUE(shows("获取短信验证码"));
  EXPECT_TRUE(lookUp->validationImageView()->image()) << "the captcha picture is shown";
  // Opening the look-up has already fetched a captcha, so the later check compares against this
  // count instead of a fixed number.
  const auto captchas = app.requestsTo("/00/110").size();

  // The road ends here: the code request is refused, the look-up stays open for another try and
  // fetches a new picture, since the old captcha was spent on the refused request.
  if (outcome == Outcome::CaptchaWrong) {
    lookUpWith(lookUp, kPhone, "XXXX");
    EXPECT_EQ(top(), lookUp) << "stays on the look-up";
    EXPECT_TRUE(shows("图形验证码错误"));
    EXPECT_EQ(app.requestsTo("/00/110").size(), captchas + 1) << "a new captcha";
    EXPECT_FALSE(lookUp->isSubmitting());
    return;
  }
  lookUpWith(lookUp, kPhone, kCaptcha);
  auto sent = app.requestsTo("/00/3/0");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params["mobile"], kPhone);
  EXPECT_EQ(sent[0].params["code"], kCaptcha);
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step);
  EXPECT_EQ(step->pageType(), pageType);
  EXPECT_EQ(step->phoneNumber(), kPhone);
  EXPECT_EQ(step->codeTF()->text(), "") << "a code in the service's reply is not filled in";
  // The mask keeps the first three characters, stars the next five and keeps the rest: 138, 00138,
  // 000 becomes 138*****000.
  EXPECT_EQ(step->phoneLineText(), "验证码发送至:  138*****000");
  // Page types 1 and 5 create an account and so need a password; 2 and 3 attach a phone to a user
  // who already has one.
  EXPECT_EQ(static_cast<bool>(step->passwordView()), pageType == 1 || pageType == 5);

  // Splits the rest of the test: these two send the code to "/03/4" for the signed-in user, the
  // other two register through "/03/21".
  const bool phoneRoad = pageType == 2 || pageType == 3;
  // Signing in on page type 2 has already posted notifications, so the count before the code step
  // is kept and only the increase is judged.
  std::size_t followUps = 0;
  if (phoneRoad) {
    if (outcome == Outcome::CodeWrong) app.service.reply("/03/4", fake::Reply::result(0, "验证码错误"));
    // The result is the text "5" here where other replies carry numbers, so the screen has to
    // recognise the code in text form as well.
    if (outcome == Outcome::PhoneRegistered) app.service.reply("/03/4", Json{{"result", "5"}, {"msg", "手机号已被使用"}});
    if (outcome == Outcome::CodeRight || outcome == Outcome::Success) app.service.reply("/03/4", fake::Reply::result(1, "绑定成功"));
    Json refreshed = test::AppEnvironment::parent();
    if (pageType == 2) refreshed["password"] = sys::md5Hex("abc123");  // the password signed in with
    // Together with the clearing of the signed-in record below, this leaves no class in either the
    // refreshed or the current record. A class left in one of them could lead to the main screen
    // instead of the finish screen.
    if (outcome == Outcome::Success) refreshed["genearChilds"][0]["classes"] = Json::array();
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", refreshed}});
    followUps = app.postedMatching("_LOGINCOMPLETE").size();
    if (pageType == 2 && outcome == Outcome::Success) {
      // The signed-in record has no child in a class yet.
      ZQVUserInformation::loginUser()->genearChilds.front()->classes.clear();
    }
  } else {
    if (outcome == Outcome::CodeWrong) app.service.reply("/03/21", fake::Reply::result(0, "验证码错误"));
    // The account sits under "mobileAsAccountUser" while "newUser" is an empty object, so an empty
    // object must not be taken for a new user.
    if (outcome == Outcome::PhoneRegistered) {
      app.service.reply("/03/21", fake::Reply::result(1, "", Json{{"newUser", Json::object()},
                                                                 {"mobileAsAccountUser", registered(kPhone)},
                                                                 {"mobileAsContactUsers", Json::array()}}));
    }
    // A new user plus one child found under the same phone, which on page type 1 opens the list of
    // children to bind. The Success reply below has the same user and an empty list.
    if (outcome == Outcome::CodeRight) {
      app.service.reply("/03/21", fake::Reply::result(1, "", Json{{"newUser", newUser()},
                                                                 {"mobileAsContactUsers", {test::AppEnvironment::student("30009")}}}));
    }
    if (outcome == Outcome::Success) {
      app.service.reply("/03/21", fake::Reply::result(1, "", Json{{"newUser", newUser()}, {"mobileAsContactUsers", Json::array()}}));
    }
  }
  // The fake service does not compare this code; the scripted reply decides the outcome. The
  // differing text lets the test see that what was typed is what was sent and what stays in the
  // field.
  codeStepWith(step, outcome == Outcome::CodeWrong ? "111111" : kCode, kPassword);

  if (phoneRoad) {
    auto requests = app.requestsTo("/03/4");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].params["mobile"], kPhone);
    // The user signed in on the way here, or on the main screen for page type 3, names the record
    // the phone is bound to.
    EXPECT_EQ(requests[0].params["userId"], "20001");
  } else {
    auto requests = app.requestsTo("/03/21");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].params["validate"], outcome == Outcome::CodeWrong ? "111111" : kCode);
    EXPECT_EQ(requests[0].params["password"], kPassword);
    EXPECT_EQ(requests[0].params["userType"], "G");
    // These keys belong to a registration that came from a social sign-in; a plain one must leave
    // openid out altogether, not send it empty.
    EXPECT_FALSE(requests[0].params.contains("openid")) << "a plain registration";
  }

  switch (outcome) {
    case Outcome::CaptchaWrong:
      break;
    case Outcome::CodeWrong:
      EXPECT_EQ(top(), step);
      EXPECT_TRUE(shows("验证码错误"));
      EXPECT_FALSE(step->isSubmitting());
      EXPECT_EQ(step->codeTF()->text(), "111111") << "the typed values stay";
      break;
    case Outcome::PhoneRegistered:
      // On page type 2 the user is asked whether to sign in with the account that owns the phone.
      // Choosing it stores the phone as user name and returns to the welcome screen.
      if (pageType == 2) {
        auto alerts = app.findAllOf<ui::AlertView>();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->tag(), ZQVGetAccountSecrectViewController::kPhoneUsedAlertTag);
        // Calls the handler directly with button index 1, so the test does not depend on where the
        // alert draws its buttons.
        step->alertViewClickedButtonAtIndex(*alerts[0], 1);  // "登录"
        app.runUntilIdle();
        EXPECT_EQ(ZQVUserDefaults::userName(), kPhone);
        EXPECT_TRUE(topAs<ZQVWelComeViewController>()) << "back to the first screen of the road, the welcome screen";
      } else if (pageType == 3) {
        EXPECT_EQ(top(), step);
        EXPECT_TRUE(shows("手机号已被使用"));
      } else {
        auto existing = topAs<ZQVRegisterAccountExistingViewController>();
        ASSERT_TRUE(existing);
        EXPECT_EQ(existing->pageType(), pageType);
        EXPECT_EQ(existing->accountLabel()->text(), kPhone);
        EXPECT_EQ(existing->passWordLable()->text(), "Qz81kw") << "the password the service gave, as it gave it";
        EXPECT_TRUE(shows("Qz81kw"));
        Json account = test::AppEnvironment::parent("20077");
        account["password"] = sys::md5Hex("Qz81kw");
        app.service.reply("/00/1", Json{{"result", 1}, {"msg", ""}, {"data", account}});
        app.tap(*existing->loginButton());
        app.runUntilIdle();
        auto signIns = app.requestsTo("/00/1");
        // On page type 5 the student's own sign-in came first, so the second request is the
        // parent's; hence back() below rather than the first element.
        ASSERT_EQ(signIns.size(), pageType == 5 ? 2u : 1u);
        EXPECT_EQ(signIns.back().params["password"], sys::md5Hex("Qz81kw")) << "the digest the service gave";
        EXPECT_EQ(ZQVUserDefaults::passWord(), sys::md5Hex("Qz81kw"));
        // The student's account has to travel through the whole road, because the kinship page
        // binds that student to the parent who has just signed in.
        if (pageType == 5) {
          auto kinship = topAs<ZQVRegisterKinshipListViewController>();
          ASSERT_TRUE(kinship);
          EXPECT_EQ(kinship->stuaccount(), "xm30001");
        } else {
          EXPECT_TRUE(topAs<ZQVTabBarCtrl>()) << "a child in a class: the main screen";
        }
      }
      break;
    case Outcome::CodeRight:
    case Outcome::Success:
      // CodeRight and Success share this branch for page type 3: the road returns to the page it
      // started from, and the signed-in record already has the new number.
      if (pageType == 3) {
        EXPECT_EQ(top(), settingsPage) << "back to the account settings";
        EXPECT_EQ(str(ZQVUserInformation::loginUser()->mobile), kPhone);
      } else if (pageType == 2) {
        // CodeRight kept a child in a class, so the parent goes straight to the main screen.
        // Success removed the classes, so the finish screen comes first, with type 2 to tell this
        // road from a registration, which gives type 1.
        if (outcome == Outcome::CodeRight) {
          EXPECT_TRUE(topAs<ZQVTabBarCtrl>()) << "a child in a class: the main screen";
        } else {
          auto finish = topAs<ZQVRegisterFinishViewController>();
          ASSERT_TRUE(finish);
          EXPECT_EQ(finish->type(), 2);
          EXPECT_EQ(finish->pageType(), 1);
        }
        // At least six matching notifications must follow the code step. The comparison is a lower
        // bound, so further follow-ups would not break it.
        EXPECT_GE(app.postedMatching("_LOGINCOMPLETE").size(), followUps + 6) << "the sign-in follow-ups ran";
      } else {
        // Registration also signs in: the phone becomes the user name and the digest of the typed
        // password is stored, with no separate sign-in needed from the user.
        EXPECT_TRUE(ZQVUserDefaults::isLogin());
        EXPECT_EQ(ZQVUserDefaults::userName(), kPhone);
        EXPECT_EQ(ZQVUserDefaults::passWord(), sys::md5Hex(kPassword));
        EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "20088");
        // In the CodeRight case a child was found as well, yet page type 5 still opens the kinship
        // page, since the student who started the road is the one to bind.
        if (pageType == 5) {
          auto kinship = topAs<ZQVRegisterKinshipListViewController>();
          ASSERT_TRUE(kinship) << "even with children to bind";
          EXPECT_EQ(kinship->stuaccount(), "xm30001");
          // The student's password is passed on as typed, not as a digest.
          EXPECT_EQ(kinship->stupassword(), "abc123");
        } else if (outcome == Outcome::CodeRight) {
          auto list = topAs<ZQVBingDingChildListViewController>();
          ASSERT_TRUE(list);
          ASSERT_EQ(list->dataSource().size(), 1u);
          EXPECT_EQ(list->pageType(), 1);
          EXPECT_EQ(list->phone(), kPhone);
        } else {
          auto finish = topAs<ZQVRegisterFinishViewController>();
          ASSERT_TRUE(finish);
          EXPECT_EQ(finish->type(), 1);
          EXPECT_EQ(finish->pageType(), 1);
        }
      }
      break;
  }
}

// Four page types times five outcomes make twenty cases. Page type 6 is absent because recovery
// looks up an account first and has its own test below.
std::vector<RoadCase> codeRoadCases() {
  std::vector<RoadCase> cases;
  for (int pageType : {1, 2, 3, 5}) {
    for (Outcome outcome : {Outcome::CaptchaWrong, Outcome::CodeWrong, Outcome::PhoneRegistered, Outcome::CodeRight,
                            Outcome::Success}) {
      cases.push_back({pageType, outcome});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryOutcome, CodeRoad, ::testing::ValuesIn(codeRoadCases()), roadName);

// --- Password recovery ---

struct RecoveryCase {
  // Used as the test name, so it must be unique among the cases and hold no spaces or punctuation.
  const char* name;
  Json lookUp;          // the "/03/18" reply
  const char* captcha;  // typed on the look-up
  const char* mobile;   // where the code goes; empty: no code is sent
  bool noResult;        // the unverified-identity page opens
};

Json found(const Json& data) { return {{"result", 1}, {"msg", ""}, {"data", data}}; }

class Recovery : public AccountRoads, public ::testing::WithParamInterface<RecoveryCase> {};

// Two requests follow one tap: "/03/18" finds the account, then "/00/3/0" sends the code to the
// phone it yields. The reply is scripted before the look-up opens, and a case without a usable
// phone must stop before the second request.
TEST_P(Recovery, FindsThePhoneOrGivesUp) {
  const auto& c = GetParam();
  app.service.reply("/03/18", c.lookUp);
  auto lookUp = openLookUp(6);
  ASSERT_TRUE(lookUp);
  lookUpWith(lookUp, "wangfang", c.captcha);
  ASSERT_EQ(app.requestsTo("/03/18").size(), 1u);
  EXPECT_EQ(app.requestsTo("/03/18")[0].params["account"], "wangfang");
  EXPECT_EQ(noResultPages, c.noResult ? 1 : 0);
  if (c.noResult) {
    EXPECT_EQ(top(), noResultPage);
    EXPECT_TRUE(app.requestsTo("/00/3/0").empty());
    return;
  }
  auto codes = app.requestsTo("/00/3/0");
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0].params["mobile"], c.mobile);
  // The captcha is judged by the second request, so a wrong one is noticed after the account was
  // found. The look-up stays open and its button must work again.
  if (std::string(c.captcha) != kCaptcha) {
    EXPECT_EQ(top(), lookUp);
    EXPECT_TRUE(shows("图形验证码错误"));
    EXPECT_TRUE(lookUp->goNext()->isEnabled()) << "the button is offered again";
    return;
  }
  auto next = topAs<ZQVInputValidateCodeViewController>();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->mobile(), c.mobile);
  // An echoed code would let someone pass the step without the phone, so neither the screen's own
  // value nor its field may hold it.
  EXPECT_EQ(next->validateCode(), "") << "the code echoed by the service is not kept";
  EXPECT_EQ(next->validationCodeView()->validationCodeTF()->text(), "");
}

// The phone is chosen in steps: a mobile in the reply wins. The text "null" counts as none, and
// then an account that is itself a phone, 13811112222, is used. With an empty mobile and the
// account "wangfang" nothing is left, so the unverified-identity page opens, as it does for result
// "5".
INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, Recovery,
    ::testing::Values(
        RecoveryCase{"PhoneFound", found({{"realName", "王芳"}, {"account", "wangfang"}, {"mobile", "13800138000"}}),
                     kCaptcha, "13800138000", false},
        RecoveryCase{"CaptchaWrong", found({{"realName", "王芳"}, {"account", "wangfang"}, {"mobile", "13800138000"}}),
                     "ZZZZ", "13800138000", false},
        RecoveryCase{"AccountIsThePhone", found({{"realName", "王芳"}, {"account", "13811112222"}, {"mobile", "null"}}),
                     kCaptcha, "13811112222", false},
        RecoveryCase{"NoUsablePhone", found({{"realName", "王芳"}, {"account", "wangfang"}, {"mobile", ""}}), kCaptcha,
                     "", true},
        RecoveryCase{"ServiceSaysNoPhone", Json{{"result", "5"}, {"msg", "没有手机号"}}, kCaptcha, "", true}),
    [](const ::testing::TestParamInfo<RecoveryCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- Recovery to its end, the countdown between the screens, the buttons' rules ---

class RecoveryToTheEnd : public AccountRoads {
 protected:
  // Walks recovery to the screen where the new password is set, with the countdown already
  // running. The last wait lets the code-sent notice go, since it would cover the fields. Null if
  // the road stopped earlier.
  std::shared_ptr<ZQVInputValidateCodeViewController> newPasswordScreen() {
    app.service.reply("/03/18", Json{{"result", 1}, {"msg", ""},
                                     {"data", {{"realName", "王芳"}, {"account", "wangfang"}, {"mobile", kPhone}}}});
    lookUp = openLookUp(6);
    if (!lookUp) return nullptr;
    lookUpWith(lookUp, "wangfang", kCaptcha);
    app.advance(3.0);
    return topAs<ZQVInputValidateCodeViewController>();
  }
  // Both fields are emptied first because typing adds to existing text; the test that calls this
  // in a loop depends on it.
  void fill(const std::shared_ptr<ZQVInputValidateCodeViewController>& screen, const std::string& code,
            const std::string& password) {
    screen->validationCodeView()->validationCodeTF()->setText("");
    screen->validationPasswordView()->passwordTF()->setText("");
    typeInto(*screen->validationCodeView()->validationCodeTF(), code);
    typeInto(*screen->validationPasswordView()->passwordTF(), password);
  }
  // Kept so a test can check that the road returns to this very screen and not to a new one.
  std::shared_ptr<ZQVGetAccountWithImageViewController> lookUp;
};

// Recovery itself signs nobody in: it returns to the sign-in screen with the account filled in and
// the password empty, and the sign-in there is the first request to "/00/1".
TEST_F(RecoveryToTheEnd, TheNewPasswordSignsIn) {
  auto screen = newPasswordScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->validateMobileLabelText(), "验证码已发送至:  138*****000");
  app.service.reply("/00/4", Json{{"result", 1}, {"msg", "密码修改成功"}});
  fill(screen, kCode, kPassword);
  ASSERT_TRUE(screen->finishedBtn()->isEnabled());
  app.tap(*screen->finishedBtn());
  // Calls the action directly, so the check covers the screen's own guard and not merely a
  // disabled button.
  screen->finishBtnAction();  // a second press before the answer sends nothing
  app.runUntilIdle();
  auto requests = app.requestsTo("/00/4");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].params["account"], "wangfang");
  EXPECT_EQ(requests[0].params["mobile"], kPhone);
  EXPECT_EQ(requests[0].params["validate"], kCode);
  EXPECT_EQ(requests[0].params["password"], kPassword);
  EXPECT_TRUE(shows("密码修改成功"));
  app.advance(0.3);
  app.runUntilIdle();
  app.advance(4.0);  // the notice goes

  auto signIn = topAs<ZQVParentLogViewController>();
  ASSERT_TRUE(signIn) << "back on the sign-in screen";
  EXPECT_EQ(signIn->tf_Account()->text(), "wangfang");
  EXPECT_EQ(signIn->tf_Secrect()->text(), "");
  Json parent = test::AppEnvironment::parent();
  parent["accountMobile"] = kPhone;
  // The service now holds the digest of the new password, matching what the sign-in below sends.
  parent["password"] = sys::md5Hex(kPassword);
  app.service.reply("/00/1", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
  app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
  signIn->tf_Secrect()->setText(kPassword);
  signIn->logBtnClick();
  app.runUntilIdle();
  ASSERT_EQ(app.requestsTo("/00/1").size(), 1u);
  EXPECT_EQ(app.requestsTo("/00/1")[0].params["password"], sys::md5Hex(kPassword));
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
  EXPECT_TRUE(ZQVUserInformation::loginUser());
}

TEST_F(RecoveryToTheEnd, AFailureOffersANewCodeAtOnce) {
  auto screen = newPasswordScreen();
  ASSERT_TRUE(screen);
  app.advance(5);
  auto button = screen->validationCodeView()->validationCodeTFRightBtn();
  // The countdown has run 0.7 s in the look-up helper, 3.0 s in newPasswordScreen and 5 s here,
  // 8.7 s in all. That is eight ticks; the first shows 120, so the eighth shows 113.
  EXPECT_EQ(button->currentTitle(), "113秒");
  EXPECT_FALSE(button->isEnabled());
  app.service.reply("/00/4", fake::Reply::result(0, "验证码已失效"));
  fill(screen, kCode, kPassword);
  app.tap(*screen->finishedBtn());
  settle();
  EXPECT_TRUE(shows("验证码已失效"));
  // Without the stop, the parent would sit out the remaining seconds with a code the service has
  // already refused.
  EXPECT_EQ(button->currentTitle(), "重新获取");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(ZQVTimer::sharedZQVTimer()->isRunning());
  EXPECT_EQ(top(), screen);
  app.advance(3.0);
  app.tap(*button);
  app.runUntilIdle();
  EXPECT_EQ(top(), lookUp) << "a new code starts with a new captcha";
}

TEST_F(RecoveryToTheEnd, AFailureTellsAServersMessageAtOnce) {
  app.service.reply("/03/18", fake::Reply::result(0, "帐号不存在"));
  lookUp = openLookUp(6);
  ASSERT_TRUE(lookUp);
  // Types and taps without settling, because expectFailureTold has to start watching right at the
  // failure. Both fields are cleared first, as an earlier attempt left text in them.
  auto lookUpWithoutWaiting = [this](const char* captcha) {
    lookUp->accountTF()->contentField()->setText("");
    lookUp->validationTF()->contentField()->setText("");
    typeInto(*lookUp->accountTF()->contentField(), "wangfang");
    typeInto(*lookUp->validationTF()->contentField(), captcha);
    app.tap(*lookUp->goNext());
  };
  lookUpWithoutWaiting(kCaptcha);
  expectFailureTold("帐号不存在");
  // A bare status 500 carries no message, so the empty text makes expectFailureTold wait for the
  // network notice.
  app.service.reply("/03/18", fake::Reply::withStatus(500));
  lookUpWithoutWaiting(kCaptcha);
  expectFailureTold("");

  // The account is found; the code to its phone is refused.
  app.service.reply("/03/18", Json{{"result", 1}, {"msg", ""},
                                   {"data", {{"realName", "王芳"}, {"account", "wangfang"}, {"mobile", kPhone}}}});
  lookUpWithoutWaiting("ZZZZ");
  expectFailureTold("图形验证码错误");
  EXPECT_EQ(top(), lookUp);

  lookUpWithoutWaiting(kCaptcha);
  settle();
  app.advance(3.0);
  auto screen = topAs<ZQVInputValidateCodeViewController>();
  ASSERT_TRUE(screen);
  // The same screen takes both failures in turn, which also shows that the first one leaves it
  // ready for another submission.
  for (const auto& [reply, message] : {std::pair{fake::Reply::result(0, "验证码已失效"), "验证码已失效"},
                                       std::pair{fake::Reply::withStatus(500), ""}}) {
    app.service.reply("/00/4", reply);
    fill(screen, kCode, kPassword);
    app.tap(*screen->finishedBtn());
    expectFailureTold(message);
    EXPECT_EQ(top(), screen);
  }
}

// Two separate gates: the button opens on length alone, counted in UTF-16 units, and the tap then
// checks which characters the password holds. A case may therefore be enabled and still send
// nothing.
TEST_F(RecoveryToTheEnd, TheFinishButtonCountsInUtf16AndThePasswordRuleHoldsAtTheTap) {
  auto screen = newPasswordScreen();
  ASSERT_TRUE(screen);
  struct Case {
    const char* code;
    const char* password;
    bool enabled;
    bool sent;
  };
  const Case cases[] = {
      {"12345", "abc123", false, false},                 // code too short
      {"123456", "abc12", false, false},                 // password too short
      {"123456", "abcdefghij0123456789x", false, false},  // 21 units
      {"123456", "abcdefghij0123456789", true, true},    // 20 units
      {"1234567", "abc123", true, true},                 // six or more code characters
      {"123456", "abc_123", true, false},                // enabled, but the rule stops it at the tap
      {"123456", "ab😀cd", true, false},                 // the face is two units: six in all
      {"123456", "ab😀c", false, false},                 // five units
  };
  // A refusal keeps the screen open after a case that does send, so the next case can reuse it.
  app.service.reply("/00/4", fake::Reply::result(0, "稍后再试"));
  for (const auto& c : cases) {
    fill(screen, c.code, c.password);
    EXPECT_EQ(screen->finishedBtn()->isEnabled(), c.enabled) << c.code << " / " << c.password;
    const auto before = app.requestsTo("/00/4").size();
    if (c.enabled) {
      app.tap(*screen->finishedBtn());
      settle();
      // Judged as a difference, since earlier cases have already sent requests: one more if the
      // case sends, none if the rule stops it.
      EXPECT_EQ(app.requestsTo("/00/4").size(), before + (c.sent ? 1 : 0)) << c.password;
      if (!c.sent) {
        EXPECT_TRUE(shows("密码为6-20位，包含数字或字母"));
      }
      // Waits for the notice to leave, so that it neither covers the fields nor satisfies the next
      // case's check.
      app.advance(3.5);
    }
  }
}

TEST_F(AccountRoads, TheCountdownIsSharedBetweenTheScreensAndEndsWithTheButtonOffered) {
  auto lookUp = openLookUp(1);
  ASSERT_TRUE(lookUp);
  lookUpWith(lookUp, kPhone, kCaptcha);
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step);
  auto button = step->getCodeBtn();
  // With the 0.7 s spent in lookUpWith this is 1.7 s, one tick. After n ticks the shared count is
  // 120 − n and the button shows 121 − n, so the first tick reads 120 and, nine seconds later, the
  // tenth reads 111.
  app.advance(1.0);
  EXPECT_EQ(button->currentTitle(), "120秒");
  EXPECT_FALSE(button->isEnabled());
  app.advance(9.0);
  EXPECT_EQ(button->currentTitle(), "111秒");

  // Back to the look-up and on again: the code step opens with a fresh countdown, and while it is
  // hidden behind a later screen the count goes on.
  auto navigation = step->navigationController();
  navigation->popViewControllerAnimated(false);
  app.advance(5.0);
  // Five more seconds make fifteen ticks, and 120 − 15 = 105, although no code step is on screen
  // to show it.
  EXPECT_EQ(ZQVTimer::sharedZQVTimer()->secondWithGetAccount(), 105) << "counts on without a screen";
  auto finish = std::make_shared<ZQVRegisterFinishViewController>();
  // The finish screen merely covers the step here; it stands for whatever later screen hides the
  // button while time passes.
  navigation->pushViewController(step, false);
  navigation->pushViewController(finish, false);
  app.advance(10.0);
  navigation->popViewControllerAnimated(false);
  app.advance(1.0);
  // Ten hidden seconds and one visible one bring the ticks to 26, and 121 − 26 = 95. A button that
  // counted by itself would have missed the hidden ones.
  EXPECT_EQ(button->currentTitle(), "95秒") << "the shown value follows the shared count";

  // 26 + 94 = 120 ticks show the last second; the 121st ends the countdown and offers the button.
  app.advance(94.0);
  EXPECT_EQ(button->currentTitle(), "1秒");
  app.advance(1.0);
  EXPECT_EQ(button->currentTitle(), "重新获取");
  EXPECT_TRUE(button->isEnabled());
  // The step's own number is back at its start for the next round, while the shared count rests at
  // 0.
  EXPECT_EQ(step->secondsShown(), 120);
  EXPECT_EQ(ZQVTimer::sharedZQVTimer()->secondWithGetAccount(), 0);
  EXPECT_FALSE(ZQVTimer::sharedZQVTimer()->isRunning());
  const auto captchas = app.requestsTo("/00/110").size();
  app.tap(*button);
  app.runUntilIdle();
  EXPECT_EQ(top(), lookUp) << "a new code needs a new captcha";
  // Returning to the look-up fetches one new captcha and empties the captcha field, which in turn
  // closes the button until four new characters are typed.
  EXPECT_EQ(app.requestsTo("/00/110").size(), captchas + 1);
  EXPECT_EQ(lookUp->validationTF()->contentField()->text(), "");
  EXPECT_FALSE(lookUp->goNext()->isEnabled());
}

// The button wants exactly eleven units and exactly four, and counts without checking for digits:
// "abcdefghijk" with "中文字符" passes. The eleven belong to this road; in recovery the eight-letter
// "wangfang" is accepted.
TEST_F(AccountRoads, TheLookUpButtonWantsElevenCharactersAndAFourCharacterCaptcha) {
  auto lookUp = openLookUp(1);
  ASSERT_TRUE(lookUp);
  struct Case {
    const char* phone;
    const char* captcha;
    bool enabled;
  };
  const Case cases[] = {
      {"1380013800", "AB12", false}, {"138001380001", "AB12", false}, {"13800138000", "AB1", false},
      {"13800138000", "AB123", false}, {"13800138000", "AB12", true}, {"abcdefghijk", "中文字符", true},
      {"1380013800😀", "AB12", false},  // eleven characters but twelve units
  };
  for (const auto& c : cases) {
    lookUp->accountTF()->contentField()->setText("");
    lookUp->validationTF()->contentField()->setText("");
    typeInto(*lookUp->accountTF()->contentField(), c.phone);
    typeInto(*lookUp->validationTF()->contentField(), c.captcha);
    EXPECT_EQ(lookUp->goNext()->isEnabled(), c.enabled) << c.phone << " / " << c.captcha;
  }
}

TEST_F(AccountRoads, ASecondPressWhileTheCodeIsAskedForSendsNothing) {
  auto lookUp = openLookUp(1);
  ASSERT_TRUE(lookUp);
  typeInto(*lookUp->accountTF()->contentField(), kPhone);
  typeInto(*lookUp->validationTF()->contentField(), kCaptcha);
  // Called directly, twice before the app runs, so the answer cannot arrive in between. The flag
  // is set within the first call and makes the second return without a request.
  lookUp->validateBeforeGoNext();
  EXPECT_TRUE(lookUp->isSubmitting());
  lookUp->validateBeforeGoNext();
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/00/3/0").size(), 1u);
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step);
  app.advance(3.0);

  // "mobileAsContactUsers" is left out entirely here, so the code step also meets a reply without
  // that key.
  app.service.reply("/03/21", fake::Reply::result(1, "", Json{{"newUser", newUser()}}));
  typeInto(*step->codeTF(), kCode);
  typeInto(*step->passwordView()->passwordTF(), kPassword);
  step->nextBtnClick();
  step->nextBtnClick();
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/03/21").size(), 1u);
}

TEST_F(AccountRoads, TheCodeStepButtonAndItsChecks) {
  auto lookUp = openLookUp(1);
  ASSERT_TRUE(lookUp);
  lookUpWith(lookUp, kPhone, kCaptcha);
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step);
  app.advance(3.0);
  struct Case {
    const char* code;
    const char* password;
    bool enabled;
    const char* message;  // shown at the tap; nothing is sent
  };
  // Six characters in one field are enough to open the button: the code alone does it, and so does
  // "abc123" alone, but not "abc12". The tap then checks both fields. "abc 123" is long enough and
  // fails on its space.
  const Case cases[] = {
      {"246810", "", true, "密码为6-20位，包含数字或字母"},
      {"", "abc12", false, nullptr},
      {"", "abc123", true, "请输入验证码"},
      {"246810", "abc 123", true, "密码为6-20位，包含数字或字母"},
      {"246810", "ab😀c", true, "密码为6-20位，包含数字或字母"},
  };
  for (const auto& c : cases) {
    step->codeTF()->setText("");
    step->passwordView()->passwordTF()->setText("");
    if (*c.code) typeInto(*step->codeTF(), c.code);
    if (*c.password) typeInto(*step->passwordView()->passwordTF(), c.password);
    EXPECT_EQ(step->nextBtn()->isEnabled(), c.enabled) << c.code << " / " << c.password;
    // A null message marks a case whose button stays closed, so there is nothing to tap.
    if (!c.message) continue;
    app.tap(*step->nextBtn());
    app.runUntilIdle();
    auto alerts = app.findAllOf<ui::AlertView>();
    ASSERT_EQ(alerts.size(), 1u) << c.password;
    EXPECT_TRUE(shows(c.message));
    // The alert has to go before the next case, which expects to find exactly one.
    alerts[0]->dismissWithClickedButtonIndex(0, false);
  }
  EXPECT_TRUE(app.requestsTo("/03/21").empty());
}

// A box is green exactly while its field is the one being edited, however the parent moves between
// the fields: going to the second field, its begin comes before the first one's end.
TEST_F(AccountRoads, ABoxIsGreenWhileItsFieldIsEdited) {
  const ui::Color green = ui::Color::rgb256(108, 181, 6);
  const ui::Color grey = ui::Color::rgb256(214, 214, 214);
  struct Step {
    const char* what;
    std::function<void()> act;
    // Must have an entry for each box, since the check below indexes it without a bounds test.
    std::vector<bool> greenBoxes;  // the screen's boxes, in the order of `boxes`
  };
  // Steps run in order and each starts from the focus the one before left behind, so changing
  // their order changes what is tested.
  const auto check = [&](const char* screen, const std::vector<std::shared_ptr<ui::View>>& boxes,
                         const std::vector<Step>& steps) {
    for (const auto& step : steps) {
      step.act();
      app.runUntilIdle();
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(test::near(boxes[i]->borderColor(), step.greenBoxes[i] ? green : grey))
            << screen << ", " << step.what << ": box " << i;
      }
    }
  };

  auto signIn = signInScreen();
  ASSERT_TRUE(signIn);
  auto account = signIn->tf_Account();
  auto password = signIn->tf_Secrect();
  // The order forward, back and out covers both directions of a move as well as the end of
  // editing, where no box may stay green.
  check("sign-in", {signIn->accountBgView(), signIn->secrectBgView()},
        {{"the account tapped", [&] { app.tap(*account); }, {true, false}},
         {"the password tapped", [&] { app.tap(*password); }, {false, true}},
         {"the account again", [&] { app.tap(*account); }, {true, false}},
         {"editing ended", [&] { account->resignFirstResponder(); }, {false, false}}});

  useStandIns();
  app.tap(*signIn->registerBtn());
  app.runUntilIdle();
  auto lookUp = topAs<ZQVGetAccountWithImageViewController>();
  ASSERT_TRUE(lookUp);
  app.advance(0.5);
  lookUpWith(lookUp, kPhone, kCaptcha);
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step);
  app.advance(3.0);  // the code-sent notice goes
  auto code = step->codeTF();
  auto newPassword = step->passwordView()->passwordTF();
  // The password field draws its own border and so serves as its box, while the code field sits in
  // a separate one.
  check("code step", {step->codeBox(), newPassword},
        {{"the code tapped", [&] { app.tap(*code); }, {true, false}},
         {"the password tapped", [&] { app.tap(*newPassword); }, {false, true}},
         {"the code tapped after the password", [&] { app.tap(*code); }, {true, false}},
         {"the code typed", [&] { app.type("2468"); }, {true, false}},
         {"the password again", [&] { app.tap(*newPassword); }, {false, true}},
         {"editing ended", [&] { newPassword->resignFirstResponder(); }, {false, false}}});
}

TEST_F(AccountRoads, TheLookUpTellsAServersMessageAtOnce) {
  auto lookUp = openLookUp(1);
  ASSERT_TRUE(lookUp);
  const Json captcha = Json{{"result", 1}, {"msg", ""}, {"data", {{"image", app.service.url() + "/captcha.png"}}}};
  struct Case {
    const char* path;
    fake::Reply reply;
    const char* message;  // empty: the network notice
  };
  const Case cases[] = {
      {"/00/110", fake::Reply::result(0, "验证码服务繁忙"), "验证码服务繁忙"},
      {"/00/110", fake::Reply::withStatus(500), ""},
      {"/00/3/0", fake::Reply::result(0, "图形验证码错误"), "图形验证码错误"},
      {"/00/3/0", fake::Reply::withStatus(500), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A good captcha is restored first and the case's reply set second. For the captcha cases the
    // second call overrides the first; for the others it keeps a failure from an earlier case from
    // returning.
    app.service.reply("/00/110", captcha);
    // On "/00/3/0" this takes the place of the fixture's captcha check, so even the right captcha
    // is refused.
    app.service.reply(c.path, c.reply);
    if (std::string(c.path) == "/00/110") {
      app.tap(*lookUp->refreshImageBtn());
    } else {
      lookUp->accountTF()->contentField()->setText("");
      lookUp->validationTF()->contentField()->setText("");
      typeInto(*lookUp->accountTF()->contentField(), kPhone);
      typeInto(*lookUp->validationTF()->contentField(), kCaptcha);
      app.tap(*lookUp->goNext());
    }
    expectFailureTold(c.message);
    EXPECT_EQ(top(), lookUp);
  }
}

// The origin and openid are set on the look-up, must be handed to the code step, and from there
// reach the registration request.
TEST_F(AccountRoads, ASocialRegistrationSendsItsOriginAndAStudentsRoadItsAccount) {
  auto lookUp = openLookUp(1);
  ASSERT_TRUE(lookUp);
  lookUp->setDataOrigin("11");
  lookUp->setOpenid("wx-openid-1");
  lookUpWith(lookUp, kPhone, kCaptcha);
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step);
  EXPECT_EQ(step->dataOrigin(), "11");
  EXPECT_EQ(step->openid(), "wx-openid-1");
  // An empty data object: the request counts as successful, but there is nobody to sign in and no
  // account to show.
  app.service.reply("/03/21", fake::Reply::result(1, "", Json::object()));
  codeStepWith(step, kCode, kPassword);
  auto requests = app.requestsTo("/03/21");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].params["dataOrigin"], "11");
  EXPECT_EQ(requests[0].params["openid"], "wx-openid-1");
  EXPECT_EQ(top(), step) << "a reply with neither a new user nor an account keeps the screen";
}

TEST_F(AccountRoads, ADisabledRegisteredAccountIsNotSignedIn) {
  auto lookUp = openLookUp(1);
  ASSERT_TRUE(lookUp);
  lookUpWith(lookUp, kPhone, kCaptcha);
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step);
  // Status 0 is the only difference from the ordinary registered account; the screen still opens,
  // and the check comes at its sign-in button.
  app.service.reply("/03/21", fake::Reply::result(1, "", Json{{"mobileAsAccountUser", registered(kPhone, 0)}}));
  codeStepWith(step, kCode, kPassword);
  auto existing = topAs<ZQVRegisterAccountExistingViewController>();
  ASSERT_TRUE(existing);
  // The account's avatar is empty text, so the built-in picture is shown.
  EXPECT_EQ(existing->headImageView()->image(), ui::Image::named("chat_head_image"));
  app.tap(*existing->loginButton());
  app.runUntilIdle();
  EXPECT_EQ(disabledHints, 1);
  // Nobody signed in earlier on this road, so an empty list proves that the button sent nothing.
  EXPECT_TRUE(app.requestsTo("/00/1").empty());

  // "切换其他登录方式" leaves the road and signs nobody in.
  app.tap(*existing->othenloginButton());
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVWelComeViewController>());
}

// A parent signed out on the main screen registers a new number from the drawer; the code check
// finds a child of that number, and 绑定 binds it while the record's refresh fails. The screens
// that show the record (作业, beneath the road, its switcher built for the parent before) have the
// bound child at once, before any refresh or sign-in follow-up.
TEST_F(AccountRoads, AChildBoundFromTheFoundChildrenIsOnTheScreensShowingTheRecord) {
  // The learning page is opened before signing out so that its switcher exists with the first
  // parent's child. A page built after the binding would show the right child anyway and prove
  // nothing.
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  tabBar->selectLearningGardenViewCtrl();
  settle();
  auto learning = tabBar->getLearningGardenViewController();
  ASSERT_TRUE(learning);
  ASSERT_EQ(learning->childHeadArr().size(), 1u);
  tabBar->selectHomeSchoolViewCtrl();
  settle();
  app.delegate->logOutMethod();
  settle();
  ASSERT_FALSE(ZQVUserInformation::loginUser());

  ZQVSettingTableViewController::addSettingTableVIewController();
  settle();
  auto drawer = ZQVSettingTableViewController::instance();
  ASSERT_TRUE(drawer);
  app.tap(*drawer->goLoginButton());
  settleOneSecond();
  auto signIn = presentedSignIn(tabBar);
  ASSERT_TRUE(signIn);
  // The sign-in road runs in its own presented navigation above the main screen, so this test asks
  // that navigation for its top screen instead of using topAs.
  auto road = signIn->navigationController();
  app.tap(*signIn->registerBtn());
  settleOneSecond();
  auto lookUp = std::dynamic_pointer_cast<ZQVGetAccountWithImageViewController>(road->topViewController());
  ASSERT_TRUE(lookUp);
  app.advance(0.5);
  lookUpWith(lookUp, kPhone, kCaptcha);
  auto step = std::dynamic_pointer_cast<ZQVGetAccountSecrectViewController>(road->topViewController());
  ASSERT_TRUE(step);
  Json found = test::AppEnvironment::student("30009");
  found["realName"] = "李小东";
  app.service.reply("/03/21", fake::Reply::result(1, "", Json{{"newUser", newUser()}, {"mobileAsContactUsers", {found}}}));
  // With the refresh failing, the new child can reach the record only through the binding itself.
  app.service.reply("/04/2", fake::Reply::withStatus(500));  // the record stays as the answers leave it
  codeStepWith(step, kCode, kPassword);
  auto list = std::dynamic_pointer_cast<ZQVBingDingChildListViewController>(road->topViewController());
  ASSERT_TRUE(list);
  // Registration has replaced the signed-in record, and the page underneath has already dropped
  // the earlier parent's child; whatever appears later is thus the bound one.
  EXPECT_TRUE(learning->childHeadArr().empty()) << "the new parent has no child yet";

  app.tap(*list->tableview()->cellForRowAtIndexPath({0, 0}));
  settle();
  ASSERT_EQ(list->selectedArray().size(), 1u) << "a child with a relation ticks at once";
  app.service.reply("/03/6/0", fake::Reply::result(1, ""));
  app.tap(*list->bindingButton());
  settle();
  ASSERT_EQ(app.requestsTo("/03/6/0").size(), 1u);
  ASSERT_TRUE(std::dynamic_pointer_cast<ZQVRegisterFinishViewController>(road->topViewController()));
  // Checks the record first and the page second, so a failure tells whether the binding or the
  // page's update went wrong.
  ASSERT_EQ(ZQVUserInformation::loginUser()->genearChilds.size(), 1u);
  ASSERT_EQ(learning->childHeadArr().size(), 1u) << "作业 has the bound child's page";
  EXPECT_EQ(learning->childHeadArr()[0]->childId(), "30009");
  ASSERT_TRUE(learning->childHeadArr()[0]->nameLabel());
  EXPECT_EQ(learning->childHeadArr()[0]->nameLabel()->text(), "李小东");
}

// Three characters stay, up to five are starred and the rest stays. "1380013" has four left to
// star and gives 138****, while three or fewer come back unchanged. Chinese characters count as
// one each, so five of them give five stars.
TEST(PhoneMask, KeepsTheEndsAndNeverReachesPastTheText) {
  const std::pair<const char*, const char*> cases[] = {
      {"13800138000", "138*****000"}, {"1380013", "138****"}, {"138", "138"}, {"13", "13"},
      {"", ""},                       {"138001380001", "138*****0001"}, {"138中文字符串00", "138*****00"},
  };
  for (const auto& [phone, masked] : cases) EXPECT_EQ(accountroads::maskedPhone(phone), masked) << phone;
}

}  // namespace

namespace {

// The screens of the roads as pictures beside the test binary (screenshots/roads/) for a person to
// look at.
class RoadPictures : public AccountRoads {
 protected:
  // Longer than the notices last, so none covers the picture. The folders are created first
  // because saving needs them to exist; files land under the current working directory.
  void shot(const std::string& name) {
    app.advance(4.0);  // notices gone
    app.runUntilIdle();
    const auto path = std::filesystem::current_path() / "screenshots" / "roads" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path)) << name;
  }
};

TEST_F(RoadPictures, RegistrationAndRecovery) {
  auto lookUp = openLookUp(1);
  ASSERT_TRUE(lookUp);
  typeInto(*lookUp->accountTF()->contentField(), kPhone);
  typeInto(*lookUp->validationTF()->contentField(), kCaptcha);
  shot("lookup-register");
  app.tap(*lookUp->goNext());
  app.runUntilIdle();
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step);
  app.advance(4.0);
  typeInto(*step->codeTF(), kCode);
  typeInto(*step->passwordView()->passwordTF(), kPassword);
  shot("code-step-register");
  // Taken again after the button beside the password is pressed, so the two pictures show the
  // field in both of its states.
  app.tap(*step->passwordView()->passwordTFRightBtn());
  shot("code-step-register-shown");
  app.service.reply("/03/21", fake::Reply::result(1, "", Json{{"mobileAsAccountUser", registered(kPhone)}}));
  app.tap(*step->nextBtn());
  app.runUntilIdle();
  ASSERT_TRUE(topAs<ZQVRegisterAccountExistingViewController>());
  shot("phone-registered");
}

TEST_F(RoadPictures, PhoneChangeAndRecovery) {
  auto lookUp = openLookUp(3);
  ASSERT_TRUE(lookUp);
  shot("lookup-change-phone");
  lookUpWith(lookUp, kPhone, kCaptcha);
  ASSERT_TRUE(topAs<ZQVGetAccountSecrectViewController>());
  shot("code-step-change-phone");
}

TEST_F(RoadPictures, NewPassword) {
  // The account reply must be in place before the look-up is submitted, or recovery would have no
  // phone to send the code to.
  app.service.reply("/03/18", Json{{"result", 1}, {"msg", ""},
                                   {"data", {{"realName", "王芳"}, {"account", "wangfang"}, {"mobile", kPhone}}}});
  auto lookUp = openLookUp(6);
  ASSERT_TRUE(lookUp);
  shot("lookup-recovery");
  lookUpWith(lookUp, "wangfang", kCaptcha);
  auto screen = topAs<ZQVInputValidateCodeViewController>();
  ASSERT_TRUE(screen);
  typeInto(*screen->validationCodeView()->validationCodeTF(), kCode);
  shot("new-password");
}

}  // namespace
