// What an answer stores in the parent's record shows on the screens that show the record: answered
// with the asking screen still on top, after the parent went back to the screen beneath it, and
// after both had gone. Roads: a child bound from 我的孩子, a child made on 创建孩子帐号 (whose page is
// the only place the child's account and password show), a child's name and the parent's own name
// saved while the record was read again.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AccountScreensFixture.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "classes/screens/ZQVClassCreationChildViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "settings/ZQVSettingTableViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

using sys::Json;

// Serves both as the answer to the class lookup and as the class of the children added below, so
// the two agree.
const Json kNewClass = {{"classId", "7009"}, {"classCode", "100900"}, {"className", "9班"}, {"schoolName", "实验小学"}};

// 王芳 with 李小明, whose name she may still change.
Json parentWithChild() {
  // Builds a fresh value on each call, so a test can change its copy, for instance by emptying the
  // children, without touching another start record.
  Json parent = test::AppEnvironment::parent("20001");
  parent["genearChilds"][0]["isAuth"] = "0";
  return parent;
}

// When the parent is when the service answers.
enum class Answered { ScreenShowing, BackOnTheScreenBeneath, BothGone, SignedOutAndInAgain };

// The text goes into the failure trace. Leaving out a default case lets a compiler warn when a new
// moment is added without a description.
const char* describe(Answered when) {
  switch (when) {
    case Answered::ScreenShowing: return "the screen still showing";
    case Answered::BackOnTheScreenBeneath: return "back on the screen beneath";
    case Answered::BothGone: return "both screens gone";
    case Answered::SignedOutAndInAgain: return "signed out and in again as the same parent";
  }
  return "";
}

// The service keeps the parent's record and answers each refresh with it.
class RecordOnScreen : public AccountScreensFixture {
 protected:
  // The record is stored before signing in, so the service has one to give as soon as its handler
  // is set. The handler reads kept() at each request, which means a later keep() shows in the next
  // refresh without a new handler.
  void SetUp() override {
    keep(parentWithChild());
    signedIn(parentWithChild());
    app.service.handle("/04/2", [this](const fake::Request&) {
      // The flag is atomic because the handler may run on another thread than the test that sets
      // it.
      if (refreshFails) return fake::Reply::withStatus(500);
      return fake::Reply::result(1, "", kept());
    });
    app.service.reply("/001/04/3", fake::Reply::result(1, "", kNewClass));
  }
  // The record's refreshes fail: it stays as the answers leave it.
  std::atomic<bool> refreshFails{false};
  // Replaces the whole record under the lock, so a handler reading it at the same time gets either
  // the old or the new one.
  void keep(const Json& record) {
    std::lock_guard lock(mutex_);
    record_ = record;
  }
  // Returns a copy made under the lock, which the caller may then read or change without holding
  // it.
  Json kept() {
    std::lock_guard lock(mutex_);
    return record_;
  }
  // Changes a copy and stores it through keep(). The lock is not held around the two calls, since
  // each takes mutex_ itself and a std::mutex must not be locked twice by one thread.
  void addOnService(const Json& child) {
    Json record = kept();
    record["genearChilds"].push_back(child);
    keep(record);
  }
  template <class T>
  std::shared_ptr<T> topAs() {
    // Gives null when another kind of screen is on top, which the roads use to stop early when a
    // step did not lead where it should.
    return std::dynamic_pointer_cast<T>(navigation()->topViewController());
  }
  // The names 我的孩子 lists, and its title.
  static std::vector<std::string> listed(const ZQVMyChildViewController& list) {
    // Reads the list's own data source, which can lag behind the signed-in record;
    // recordsChildren() reads the record, and comparing both finds a stale screen.
    std::vector<std::string> names;
    for (const auto& child : list.dataSource()) names.push_back(str(child->realName));
    return names;
  }
  // With nobody signed in the result is empty, the same as for a parent without children.
  static std::vector<std::string> recordsChildren() {
    std::vector<std::string> names;
    if (auto user = ZQVUserInformation::loginUser())
      for (const auto& child : user->genearChilds) names.push_back(str(child->realName));
    return names;
  }
  // The text of the title on the navigation bar.
  std::string barTitle() {
    // The title is found by its tag and then cast to a label; a missing title gives "no title", so
    // that a failed comparison says what was wrong.
    for (const auto& view : navigation()->navigationBar()->subviews())
      if (view->tag() == BaseViewController::kTitleTag)
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) return label->text();
    return "no title";
  }
  // The success page's account line, or "no page".
  std::string successPageAccount() {
    // Keeps two failures apart: "no page" when no success page is up, and an empty string when the
    // page has no account text.
    auto pages = app.findAllOf<ZQVAddChildSucessPageVIew>();
    if (pages.empty()) return "no page";
    const auto& label = pages.front()->accountLabel();
    return label && label->attributedText() ? label->attributedText()->string() : "";
  }
  // Does nothing to the screens when no page is up, so it can be called after any road. The second
  // of settling lets a closed page leave before the next check.
  void closeSuccessPages() {
    for (const auto& page : app.findAllOf<ZQVAddChildSucessPageVIew>()) app.tap(*page->closeButton());
    settleOneSecond();
  }
  // ASSERT_TRUE leaves this helper alone, not the road that called it; the test is still marked as
  // failed.
  void nameTyped(const std::string& name) {
    auto editor = topAs<ZQVSettingUserNameViewController>();
    ASSERT_TRUE(editor);
    editor->nameField()->setText(name);
  }

 private:
  // Guards record_, which the test and the service's handlers both use.
  std::mutex mutex_;
  Json record_;
};

// Runs each road once for every moment it lists. A road opens its screens and returns the control
// that sends; the handler then moves the parent to the chosen moment before the answer goes out,
// and the road checks what shows. Since each round resets the record, the sign-in, the handler and
// the log, rounds do not depend on each other.
TEST_F(RecordOnScreen, WhatALateAnswerStoredShowsOnTheScreensStillShowingTheRecord) {
  struct Road {
    const char* name;
    const char* path;
    // Used for both sides, so that anything differing after the answer comes from the answer or
    // the service's work.
    Json start;     // the parent's record on the service and on the phone
    Json reply;     // the answer's data
    // Null for the two name roads: the service's record keeps the old name there, so the new one
    // has to come from the save itself.
    std::function<void()> done;  // what the service keeps once it has done the work
    // Opens the asking screen from the screens beneath it; the control that sends.
    std::function<std::shared_ptr<ui::View>()> open;
    // Before the answer the record is read again (the app back in front).
    bool readAgainMeanwhile;
    // Signing out and in again is tried for binding alone; the other roads use the three common
    // moments.
    std::vector<Answered> moments;
    // What shows once the service has answered, `beneath` the screen the asking one was pushed
    // over (null when it has gone).
    std::function<void(Answered, const std::shared_ptr<ui::ViewController>& beneath)> shows;
  };
  // The binding answer is the full child, so the record can gain it even when no refresh succeeds.
  const Json bound = {{"userId", "777"}, {"userType", "S"}, {"realName", "小新"},
                      {"classes", Json::array({kNewClass})}};
  // The creation answer holds the id, account and password but neither name nor class. This is the
  // full child the service keeps and gives out on a refresh.
  const Json made = {{"userId", "3302"}, {"userType", "S"}, {"realName", "李小华"},
                     {"classes", Json::array({kNewClass})}};
  // Starting without children makes the result exact: one child afterwards, and the text for an
  // empty list must be gone.
  Json childless = parentWithChild();
  childless["genearChilds"] = Json::array();
  // 我的孩子 as it shows now: the one beneath, else one opened afresh.
  auto childrenShown = [this](const std::shared_ptr<ui::ViewController>& beneath) {
    // The cast gives null both for a screen that has gone and for one of another kind; in either
    // case the list is opened from the drawer, so a fresh list is held to the same result as an
    // open one.
    auto list = std::dynamic_pointer_cast<ZQVMyChildViewController>(beneath);
    if (!list) list = childrenFromDrawer();
    return list ? listed(*list) : std::vector<std::string>{"no 我的孩子"};
  };
  const std::vector<Answered> everyMoment = {Answered::ScreenShowing, Answered::BackOnTheScreenBeneath,
                                             Answered::BothGone};

  // The lambdas capture locals of this test by reference, which holds because the table is used
  // within the same function.
  const Road roads[] = {
      {"绑定孩子 from 我的孩子", "/03/6", childless, bound, [&] { addOnService(bound); },
       [&]() -> std::shared_ptr<ui::View> {
         // Each step passes a null on, so a missing screen ends as a null control and fails the
         // check in the loop instead of crashing here.
         auto list = childrenFromDrawer();
         auto bind = list ? filledBindForm(*list) : nullptr;
         return bind ? bind->submitButton() : nullptr;
       },
       false,
       {Answered::ScreenShowing, Answered::BackOnTheScreenBeneath, Answered::BothGone,
        Answered::SignedOutAndInAgain},
       [&](Answered when, const std::shared_ptr<ui::ViewController>& beneath) {
         // The account line is checked just for the moment when the asking screen is showing; for
         // the others a page may or may not be up, and closing copes with both.
         if (when == Answered::ScreenShowing) EXPECT_EQ(successPageAccount(), "账号：s2001    密码：pw");
         closeSuccessPages();
         // The child can arrive twice, once in the answer and once in the service's record, which
         // gained it before the answer left. Both carry userId 777 and must end as one entry.
         EXPECT_EQ(recordsChildren(), std::vector<std::string>{"小新"}) << "listed once";
         if (auto list = std::dynamic_pointer_cast<ZQVMyChildViewController>(beneath)) {
           EXPECT_EQ(listed(*list), std::vector<std::string>{"小新"}) << "the open 我的孩子";
           // The bar belongs to the screen on top, so its title is compared when that screen is
           // the open list.
           if (topAs<ZQVMyChildViewController>() == list) EXPECT_EQ(barTitle(), "我的孩子") << "the bar of 我的孩子";
           EXPECT_FALSE(app.findByText("没有绑定孩子"));
         }
         EXPECT_EQ(childrenShown(beneath), std::vector<std::string>{"小新"});
       }},
      {"创建孩子帐号", "/001/04/4", parentWithChild(),
       {{"studentUserId", "3302"}, {"studentAccount", "s3302"}, {"studentPassword", "654321"}},
       [&] { addOnService(made); },
       [&]() -> std::shared_ptr<ui::View> {
         auto list = childrenFromDrawer();
         auto bind = list ? filledBindForm(*list) : nullptr;
         if (!bind) return nullptr;
         // The way on leads from the bind form to the class page, and from there to the creation
         // page once the class code has been looked up.
         app.tap(*bind->addNewChildButton());
         settleOneSecond();
         auto join = topAs<ZQVAddClassViewController>();
         if (!join) return nullptr;
         // The code matches kNewClass, which SetUp scripted as the answer to the lookup.
         join->classIdView()->contentField()->setText("100900");
         app.tap(*join->classIdView()->button());
         settleOneSecond();
         auto creation = topAs<ZQVClassCreationChildViewController>();
         if (!creation) return nullptr;
         creation->nameView()->contentField()->setText("李小华");
         return creation->submitButton();
       },
       false, everyMoment,
       [&](Answered, const std::shared_ptr<ui::ViewController>&) {
         // Expected at all three moments, even when the screen that asked has gone, because the
         // password cannot be read anywhere else afterwards.
         EXPECT_EQ(successPageAccount(), "账号：s3302    密码：654321") << "the child's account, shown once";
         closeSuccessPages();
         EXPECT_EQ(recordsChildren(), (std::vector<std::string>{"李小明", "李小华"}));
       }},
      {"我的孩子详情's 姓名", "/03/7", parentWithChild(), nullptr, nullptr,
       [&]() -> std::shared_ptr<ui::View> {
         auto list = childrenFromDrawer();
         if (!list) return nullptr;
         app.tap(*list->tableview()->cellForRowAtIndexPath({0, 0}));
         settleOneSecond();
         if (!topAs<ZQVChildInformationViewController>()) return nullptr;
         app.tap(*app.findByText("姓名"));
         settleOneSecond();
         nameTyped("李明明");
         return app.findByText("保存");
       },
       true, everyMoment,
       [&](Answered, const std::shared_ptr<ui::ViewController>& beneath) {
         // Null when the page has gone or another screen lies beneath; then there is no open page
         // to compare and the record is checked alone.
         if (auto information = std::dynamic_pointer_cast<ZQVChildInformationViewController>(beneath))
           EXPECT_EQ(information->nameLabel()->text(), "李明明") << "the open 我的孩子详情";
         EXPECT_EQ(recordsChildren(), std::vector<std::string>{"李明明"});
         // The child's page may still cover the list. Popping it brings the list to the top, where
         // the next check can take it instead of opening another.
         if (auto information = topAs<ZQVChildInformationViewController>()) {
           navigation()->popViewControllerAnimated(false);
           settleOneSecond();
         }
         EXPECT_EQ(childrenShown(topAs<ZQVMyChildViewController>()), std::vector<std::string>{"李明明"});
       }},
      {"我的资料's 姓名", "/03/7", parentWithChild(), nullptr, nullptr,
       [&]() -> std::shared_ptr<ui::View> {
         // The drawer has to be added before instance() is asked for it.
         ZQVSettingTableViewController::addSettingTableVIewController();
         settleOneSecond();
         auto drawer = ZQVSettingTableViewController::instance();
         if (!drawer) return nullptr;
         drawer->userViewClick();
         settleOneSecond();
         auto profile = topAs<ZQVUserInformationViewController>();
         if (!profile) return nullptr;
         app.tap(*profile->tableview()->cellForRowAtIndexPath({0, 0}));
         settleOneSecond();
         nameTyped("王丽丽");
         return app.findByText("保存");
       },
       true, everyMoment,
       [&](Answered, const std::shared_ptr<ui::ViewController>& beneath) {
         EXPECT_EQ(str(ZQVUserInformation::loginUser()->realName), "王丽丽");
         // Looks for the new name on screen just when the profile survived and has built its view;
         // otherwise the record is the whole check.
         if (beneath && beneath->isViewLoaded()) EXPECT_TRUE(app.findByText("王丽丽")) << "the open 我的资料";
       }},
  };

  for (const auto& road : roads) {
    for (const Answered when : road.moments) {
      SCOPED_TRACE(std::string(road.name) + ", answered with " + describe(when));
      settleOneSecond();
      // Screens left from the last round would otherwise lie beneath the new ones and could hold
      // the old record.
      navigation()->popToRootViewControllerAnimated(false);
      keep(road.start);
      signInAs(road.start);
      settleOneSecond();

      auto send = road.open();
      ASSERT_TRUE(send);
      auto controllers = navigation()->viewControllers();
      // At least the root, the screen beneath and the asking screen, so the index size - 2 is
      // valid and never names the root.
      ASSERT_GE(controllers.size(), 3u);
      // Weak pointers, so the test does not keep alive the screens whose disappearance it is
      // checking.
      std::weak_ptr<ui::ViewController> asking = controllers.back();
      std::weak_ptr<ui::ViewController> beneath = controllers[controllers.size() - 2];
      // The vector holds strong references; left filled, it would keep the asking screen from ever
      // expiring.
      controllers.clear();

      bool answered = false;
      bool goneAtTheAnswer = false;
      app.service.handle(road.path, [&](const fake::Request&) {
        // Copied before the service does its work, so the reread below brings the state from
        // before the change, such as the old name.
        Json before = kept();
        if (road.done) road.done();
        // Screens and the signed-in record are changed on the main loop, while the handler waits
        // to send its answer. The result tells whether the step really ran first.
        EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
          // Rereading puts the old name back while the save is under way, and may replace the
          // record the form was given; the saved name must still win.
          if (road.readAgainMeanwhile)
            ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", before}});
          // No animation, so the screen is released at once and the expiry check further down sees
          // it gone.
          if (when == Answered::BackOnTheScreenBeneath) navigation()->popViewControllerAnimated(false);
          if (when == Answered::BothGone) navigation()->popToRootViewControllerAnimated(false);
          if (when == Answered::SignedOutAndInAgain) {
            app.delegate->logOutMethod();
            // The service's record has the child by now, so the new session starts with it and the
            // late answer must not add it again.
            signInAs(kept());
            // Set after signing in, so that no later refresh can replace the record and hide a
            // duplicate left by the answer.
            refreshFails = true;
          }
          goneAtTheAnswer = asking.expired();
          answered = true;
        })) << "the step ran on the main loop before the reply";
        return fake::Reply::result(1, "", road.reply);
      });
      app.tap(*send);
      // Gives up the test's hold on the control before the loop runs and the answer is handled.
      send.reset();
      settleOneSecond();
      ASSERT_TRUE(answered);
      // Counts this round alone, because the log is cleared at the end of each one.
      ASSERT_EQ(app.requestsTo(road.path).size(), 1u);
      EXPECT_EQ(goneAtTheAnswer, when != Answered::ScreenShowing) << "whether the asking screen was there at the answer";
      // The screen beneath is passed on for the two moments that leave it in place; the temporary
      // strong pointer keeps it alive during the checks.
      road.shows(when, when == Answered::ScreenShowing || when == Answered::BackOnTheScreenBeneath ? beneath.lock()
                                                                                                   : nullptr);
      closeSuccessPages();
      dismissAlerts();
      refreshFails = false;
      // The handler refers to locals of this round, so it is removed before they go out of scope.
      app.service.remove(road.path);
      app.service.clearLog();
    }
  }
}

}  // namespace
