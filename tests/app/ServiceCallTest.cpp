// The customer-service number on the account screens and the picture prompt: a tap loads "tel:"
// into the screen's zero-size web view, which hands the call to the application, and the app's
// launch wiring takes it to the phone's telephony.
#include "AccountScreensFixture.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVInputValidateCodeViewController.h"
#include "foundation/ZQVImageAlertView.h"
#include "kits/MessageComposer.h"
#include "kits/Telephony.h"
#include "sys/Config.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/WebView.h"

namespace {

class ServiceCall : public AccountScreensFixture {
 protected:
  void SetUp() override {
    sys::Config::set("customerServiceNumber", "4001234567");
    kits::Telephony::setShared(telephone);
    launchAndWait();
    ui::WebEngine::shared().reset();
  }
  void TearDown() override {
    kits::Telephony::setShared(nullptr);
    sys::Config::remove("customerServiceNumber");
    ui::WebEngine::shared().reset();
  }
  std::shared_ptr<kits::LocalTelephony> telephone = std::make_shared<kits::LocalTelephony>();
};

TEST_F(ServiceCall, EveryHelpLineControlReachesTheTelephone) {
  struct Case {
    const char* control;
    // Opens the control's screen and taps the control once.
    std::function<void()> tap;
  };
  const Case cases[] = {
      {"account look-up",
       [this] {
         auto lookUp = std::make_shared<ZQVGetAccountWithImageViewController>();
         lookUp->setPageType(6);
         push(lookUp);
         EXPECT_EQ(lookUp->problemNumber()->text(), "4001234567");
         app.tap(*lookUp->problemButton());
       }},
      {"new password by code",
       [this] {
         auto step = push(std::make_shared<ZQVInputValidateCodeViewController>());
         app.tap(*step->problemButton());
       }},
      {"code step",
       [this] {
         auto step = std::make_shared<ZQVGetAccountSecrectViewController>();
         step->setPageType(1);
         push(step);
         EXPECT_EQ(step->telButton()->currentTitle(), "4001234567");
         app.tap(*step->telButton());
       }},
      {"picture prompt",
       [] {
         auto prompt = ZQVImageAlertView::create();
         prompt->imageName = "data_err_image1";
         prompt->showView();
         prompt->telClick();
         prompt->removeFromSuperview();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    const auto openedBefore = ui::Application::shared()->openedURLs().size();
    c.tap();
    app.runUntilIdle();
    EXPECT_EQ(telephone->openedURLs(), std::vector<std::string>{"tel:4001234567"});
    EXPECT_TRUE(ui::WebEngine::shared().loads().empty()) << "a call is no page load";
    const auto& opened = ui::Application::shared()->openedURLs();
    ASSERT_EQ(opened.size(), openedBefore + 1);
    EXPECT_EQ(opened.back(), "tel:4001234567");
    telephone = std::make_shared<kits::LocalTelephony>();
    kits::Telephony::setShared(telephone);
    navigation()->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// A help page's links of every kind, as the app's launch wired them: calls in any case of their
// scheme and "telprompt:" reach the telephony, a text the message composer; a mail link opens
// nothing headless (no mail program) and says so, as does a phone that cannot call.
TEST_F(ServiceCall, AHelpPagesLinksReachTheKitThatOpensThem) {
  auto composer = std::make_shared<kits::LocalMessageComposer>();
  kits::MessageComposer::setShared(composer);
  auto page = std::make_shared<ui::WebView>(ui::Rect(0, 0, 375, 500));
  app.window().addSubview(page);
  auto application = ui::Application::shared();
  for (const char* link : {"TEL:4001234567", "telprompt:4001234567", "sms:10086?body=%E4%BD%A0%E5%A5%BD",
                           "mailto:help@vavo.example"})
    page->clickLink(link);
  app.runUntilIdle();
  EXPECT_EQ(telephone->openedURLs(), (std::vector<std::string>{"TEL:4001234567", "telprompt:4001234567"}));
  ASSERT_EQ(composer->composed().size(), 1u);
  EXPECT_EQ(composer->composed()[0].recipients, std::vector<std::string>{"10086"});
  EXPECT_EQ(composer->composed()[0].body, "你好");
  EXPECT_FALSE(application->openURL("mailto:help@vavo.example"));
  telephone->setCanCall(false);
  EXPECT_FALSE(application->openURL("telprompt:4001234567"));
  page->removeFromSuperview();
  kits::MessageComposer::setShared(nullptr);
}

}  // namespace
