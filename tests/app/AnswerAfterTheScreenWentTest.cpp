// Something the service did for a parent (a changed phone number, a child bound or put into a
// class, a new picture, a child's details, a new group) is answered only after the parent went back
// from the screen that asked, or after that parent signed out and another signed in: the asking
// parent's data learns it all the same, and the next parent's never does.
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "AccountScreensFixture.h"
#include "accounts/ZQVTimer.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "children/ZQVDatePickerView.h"
#include "children/ZQVRelationPickerView.h"
#include "children/screens/ChildrenHooks.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "children/screens/ZQVCreationChildViewController.h"
#include "children/screens/ZQVVerificationPhoneViewController.h"
#include "classes/ZQVPickerSheet.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "classes/screens/ZQVClassCreationChildViewController.h"
#include "classes/screens/ZQVNoClassChildViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/screens/ZQVCreationGroupViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

using sys::Json;

const Json kJoinedClass = {{"classId", "7009"}, {"className", "9班"}, {"classCode", "100900"}};
constexpr const char* kPicture = "http://pictures.test/new.png";

// The first parent: 李小明 in a class, 小东 and 小西 in none.
Json firstParent() {
  Json parent = test::AppEnvironment::parent("20001");
  for (const auto& [id, name] : {std::pair{"320011", "小东"}, std::pair{"320012", "小西"}}) {
    Json child = test::AppEnvironment::student(id);
    child["realName"] = name;
    child["classes"] = Json::array();
    parent["genearChilds"].push_back(child);
  }
  return parent;
}

// Another parent of 李小明.
Json otherParent() {
  Json parent = test::AppEnvironment::parent("20002");
  parent["genearChilds"] = Json::array({test::AppEnvironment::student("320001")});
  return parent;
}

// The signed-in parent's child of `id`, or null.
std::shared_ptr<ZQVLoginUserInfoModel> childOf(const std::string& id) {
  auto user = ZQVUserInformation::loginUser();
  if (!user) return nullptr;
  for (const auto& child : user->genearChilds)
    if (child && str(child->userId) == id) return child;
  return nullptr;
}

bool inTheJoinedClass(const std::string& childId) {
  auto child = childOf(childId);
  if (!child) return false;
  for (const auto& one : child->classes)
    if (one && one->classId == "7009") return true;
  return false;
}

// The parent a request was sent for: the signed-in user the envelope's session key ends with.
std::string askingParent(const fake::Request& request) {
  const std::string key = request.envelope.value("sessionKey", "");
  const auto parts = std::count(key.begin(), key.end(), ';');
  return parts == 2 ? key.substr(key.rfind(';') + 1) : std::string();
}

// The service keeps the first parent's record and each parent's group list, and answers their
// refreshes with them.
class AnswerAfterTheScreenWent : public AccountScreensFixture {
 protected:
  void SetUp() override {
    setOnService("20001", firstParent());
    signedIn(firstParent());
    // The other parent's refreshes fail: their data stays as the answers leave it.
    app.service.handle("/04/2", [this](const fake::Request& request) {
      const std::string parent = askingParent(request);
      if (parent != "20001" || refreshFails) return fake::Reply::withStatus(500);
      return fake::Reply::result(1, "", onService(parent));
    });
    app.service.handle("/05/0", [this](const fake::Request& request) {
      return fake::Reply::result(1, "", keptOnService("groups " + askingParent(request), Json::array()));
    });
    app.service.reply("/001/04/3", fake::Reply::result(1, "", kJoinedClass));
  }
  // The first parent's refreshes fail too: what the data shows, the answer wrote itself.
  std::atomic<bool> refreshFails{false};
  // The phone change's code step counts down on the shared timer.
  void TearDown() override {
    ZQVTimer::sharedZQVTimer()->setDelegate(nullptr);
    ZQVTimer::sharedZQVTimer()->resetTime();
  }
  // What the service keeps under `key` ("record 20001", "groups 20001"), read and written by the
  // test and by the service's handlers on their thread.
  void keepOnService(const std::string& key, const Json& value) {
    std::lock_guard lock(mutex_);
    kept_[key] = value;
  }
  Json keptOnService(const std::string& key, const Json& otherwise) {
    std::lock_guard lock(mutex_);
    return kept_.value(key, otherwise);
  }
  void setOnService(const std::string& userId, const Json& record) { keepOnService("record " + userId, record); }
  Json onService(const std::string& userId) { return keptOnService("record " + userId, Json::object()); }
  void settle() {
    app.runUntilIdle();
    app.advance(1.0);
    app.runUntilIdle();
  }
  void typeInto(ui::TextField& field, const std::string& text) {
    app.tap(field);
    app.type(text);
  }
  template <class T>
  std::shared_ptr<T> topAs() {
    return std::dynamic_pointer_cast<T>(navigation()->topViewController());
  }
  // 加入班级 as the app opens it, with the class code typed and looked up.
  std::shared_ptr<ui::ViewController> joinedClassScreen(int pageType, std::shared_ptr<ZQVUserInfoModel> child) {
    auto join = std::dynamic_pointer_cast<ZQVAddClassViewController>(childrenHooks().addClassScreen(pageType, child));
    if (!join) return nullptr;
    push(join);
    join->classIdView()->contentField()->setText("100900");
    app.tap(*join->classIdView()->button());
    settle();
    return navigation()->topViewController();
  }
  // 创建孩子帐号 reached from 加入班级, the name typed.
  std::shared_ptr<ZQVClassCreationChildViewController> classCreationScreen() {
    joinedClassScreen(0, nullptr);
    auto creation = topAs<ZQVClassCreationChildViewController>();
    if (creation) creation->nameView()->contentField()->setText("李小华");
    return creation;
  }
  // 我的孩子详情 of 李小明.
  std::shared_ptr<ZQVChildInformationViewController> childInformation() {
    auto screen = std::make_shared<ZQVChildInformationViewController>();
    screen->setUserModel(childOf("320001"));
    return push(screen);
  }
  // Taps the row titled `row` on `screen` and chooses "相册" in the sheet it opens; the choice.
  std::shared_ptr<ui::View> albumFrom(const std::string& row) {
    picker->setChoices({pictureFile("picked.png", {120, 120}, ui::Color::rgb256(200, 60, 60))});
    if (auto tapped = app.findByText(row)) app.tap(*tapped);
    app.runUntilIdle();
    return app.findByText("相册");
  }

 private:
  std::mutex mutex_;
  Json kept_ = Json::object();
};

TEST_F(AnswerAfterTheScreenWent, TheParentWhoAskedLearnsWhatTheServiceDid) {
  struct Road {
    const char* name;
    const char* path;  // of the request answered late
    Json reply;        // its data
    // What the service's records hold once it has done the work (nothing: as they were).
    std::function<void()> done;
    // Opens the screen that asks (kept in `screen`) and hands back the control that sends.
    std::function<std::shared_ptr<ui::View>(std::shared_ptr<ui::ViewController>& screen)> open;
    // Whether the signed-in parent's data shows what the service did.
    std::function<bool()> learned;
    // The answer writes into the asking parent's data itself (not by asking for it again): its
    // "went back" case learns it with the refreshes failing.
    bool writes;
    // The answer ends on the success page (shown over whatever is on top, for the asking parent only).
    bool successPage = false;
    // Answered after another parent signed in as well.
    bool nextParent = true;
  };
  auto withOnService = [this](const std::function<void(Json&)>& change) {
    return [this, change] {
      Json record = onService("20001");
      change(record);
      setOnService("20001", record);
    };
  };
  auto joinsTheClass = [&](const char* id) {
    return withOnService([id](Json& record) {
      for (auto& child : record["genearChilds"])
        if (child.value("userId", "") == id) child["classes"] = Json::array({kJoinedClass});
    });
  };
  auto madeInTheClass = [&](const char* id) {
    return withOnService([id](Json& record) {
      record["genearChilds"].push_back(
          {{"userId", id}, {"userType", "S"}, {"realName", "李小华"}, {"classes", Json::array({kJoinedClass})}});
    });
  };
  // The service's record of 李小明 with `key` set to `value`.
  auto savedForTheChild = [&](const char* key, const char* value) {
    return withOnService([key, value](Json& record) {
      for (auto& child : record["genearChilds"])
        if (child.value("userId", "") == "320001") child[key] = value;
    });
  };
  auto childShows = [](const char* id, std::function<std::string(const ZQVUserInfoModel&)> field, std::string value) {
    return [=] {
      auto child = childOf(id);
      return child && field(*child) == value;
    };
  };
  const Json newGroup = {{"groupId", "3009"}, {"imGroupId", "90009"}, {"groupName", "王家群"}, {"groupType", "9"}};

  const Road roads[] = {
      {"更换手机号", "/03/4", nullptr, withOnService([](Json& record) { record["mobile"] = "13900139000"; }),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         auto step = std::make_shared<ZQVGetAccountSecrectViewController>();
         step->setPageType(3);
         step->setUserType("G");
         step->setPhoneNumber("13900139000");
         push(step);
         app.advance(3.0);  // the notice that the code was sent covers the screen for a while
         typeInto(*step->codeTF(), "246810");
         screen = step;
         return step->nextBtn();
       },
       [] { return str(ZQVUserInformation::loginUser()->mobile) == "13900139000"; }, true},
      {"安全信息验证 after 创建孩子帐号", "/03/6/0", nullptr, madeInTheClass("3301"),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         app.service.reply("/001/04/4", fake::Reply::result(1, "", {{"studentUserId", "3301"},
                                                                    {"studentAccount", "s3301"},
                                                                    {"studentPassword", "123456"},
                                                                    {"mobiles", {{"13700137000", "2"}}}}));
         auto creation = classCreationScreen();
         if (!creation) return nullptr;
         app.tap(*creation->submitButton());
         settle();
         auto check = topAs<ZQVVerificationPhoneViewController>();
         if (!check) return nullptr;
         check->phoneView()->contentField()->setText("13700137000");
         screen = check;
         return check->submitButton();
       },
       [] { return inTheJoinedClass("3301"); }, false, true},
      {"加入班级 for 小东", "/001/04/4/0", nullptr, joinsTheClass("320011"),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         auto join = std::dynamic_pointer_cast<ZQVAddClassViewController>(
             childrenHooks().addClassScreen(0, childOf("320011")));
         if (!join) return nullptr;
         push(join);
         join->classIdView()->contentField()->setText("100900");
         screen = join;
         return join->classIdView()->button();
       },
       [] { return inTheJoinedClass("320011"); }, false, true},
      {"创建孩子帐号", "/001/04/4", {{"studentUserId", "3302"}, {"studentAccount", "s3302"}, {"studentPassword", "123456"}},
       madeInTheClass("3302"),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         auto creation = classCreationScreen();
         if (!creation) return nullptr;
         screen = creation;
         return creation->submitButton();
       },
       [] { return inTheJoinedClass("3302"); }, false, true},
      {"请选择孩子 (小东 or 小西)", "/001/04/4/0", nullptr, joinsTheClass("320011"),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         joinedClassScreen(1, nullptr);
         auto list = topAs<ZQVNoClassChildViewController>();
         if (!list) return nullptr;
         app.tap(*list->tableview()->cellForRowAtIndexPath({0, 0}));
         screen = list;
         return list->addClassButton();
       },
       [] { return inTheJoinedClass("320011"); }, false},
      {"我的资料's picture", "/03/5", {{"avatar", kPicture}},
       withOnService([](Json& record) { record["avatar"] = kPicture; }),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         auto profile = push(std::make_shared<ZQVUserInformationViewController>());
         picker->setChoices({pictureFile("picked.png", {120, 120}, ui::Color::rgb256(200, 60, 60))});
         app.tap(*profile->avatarModifyButton());
         screen = profile;
         return app.findByText("相册");
       },
       [] { return str(ZQVUserInformation::loginUser()->avatar) == kPicture; }, true},
      {"我的孩子详情's picture", "/03/5", {{"avatar", kPicture}}, savedForTheChild("avatar", kPicture),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         screen = childInformation();
         return albumFrom("头像");
       },
       childShows("320001", [](const ZQVUserInfoModel& c) { return str(c.avatar); }, kPicture), true},
      {"我的孩子详情's sex", "/03/8", nullptr, savedForTheChild("sex", "女"),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         screen = childInformation();
         app.tap(*app.findByText("性别"));
         return app.findByText("女");
       },
       childShows("320001", [](const ZQVUserInfoModel& c) { return str(c.sex); }, "女"), true},
      {"我的孩子详情's relation", "/03/9", nullptr, savedForTheChild("relation", "1"),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         auto information = childInformation();
         app.tap(*app.findByText("我是孩子的"));
         settle();
         auto sheet = ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*information->view());
         screen = information;
         return sheet ? sheet->confirmBut() : nullptr;  // 爸爸, the sheet's first
       },
       childShows("320001", [](const ZQVUserInfoModel& c) { return str(c.relationid); }, "1"), true},
      {"我的孩子详情's birthday", "/03/20", nullptr, nullptr,
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         auto information = childInformation();
         app.tap(*app.findByText("生日"));
         settle();
         screen = information;
         return information->datePickerView() ? information->datePickerView()->confirmBut() : nullptr;  // today
       },
       [] { return childOf("320001") && !str(childOf("320001")->birthday).empty(); }, true},
      {"孩子资料's picture", "/03/15", {{"avatar", kPicture}}, savedForTheChild("avatar", kPicture),
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         auto edit = std::make_shared<ZQVCreationChildViewController>();
         edit->setPageType(1);
         edit->setUserModel(childOf("320001"));
         screen = push(edit);
         return albumFrom("头像");
       },
       childShows("320001", [](const ZQVUserInfoModel& c) { return str(c.avatar); }, kPicture), true},
      {"创建群", "/001/03/10", {{"groupId", "3009"}}, [&] { keepOnService("groups 20001", Json::array({newGroup})); },
       [&](std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<ui::View> {
         app.service.reply("/001/03/18", fake::Reply::result(1, "", {{"count", "0"}}));
         auto form = push(std::make_shared<ZQVCreationGroupViewController>());
         form->groupCodeField()->setText("王家群");
         form->nickNameField()->setText("王芳");
         screen = form;
         return form->creationButton();
       },
       [] { return ZQVChatGroupListDB::loadGroupWithGroupID("3009") != nullptr; }, false},
  };

  for (const auto& road : roads) {
    for (const bool anotherParent : {false, true}) {
      if (anotherParent && !road.nextParent) continue;
      SCOPED_TRACE(std::string(road.name) + (anotherParent ? ", another parent signed in" : ", went back"));
      setOnService("20001", firstParent());
      keepOnService("groups 20001", Json::array());
      signInAs(firstParent());
      // Signing the same parent in again keeps the groups stored by the case before.
      ZQVChatGroupListDB::deleteAllGroups();
      ASSERT_FALSE(road.learned());
      refreshFails = road.writes;

      // 返回 before the answer, and another parent signed in meanwhile when the case says so.
      std::weak_ptr<ui::ViewController> left;
      bool goneBeforeTheAnswer = false;
      app.service.handle(road.path, [&](const fake::Request&) {
        EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
          navigation()->popToRootViewControllerAnimated(false);
          if (anotherParent) {
            app.delegate->logOutMethod();
            signInAs(otherParent());
          }
          goneBeforeTheAnswer = left.expired();
        })) << "the step ran on the main loop before the reply";
        if (road.done) road.done();
        return fake::Reply::result(1, "", road.reply);
      });
      auto send = [&] {
        std::shared_ptr<ui::ViewController> screen;
        auto control = road.open(screen);
        left = screen;
        return control;
      }();
      ASSERT_TRUE(send);
      app.tap(*send);
      settle();
      ASSERT_EQ(app.requestsTo(road.path).size(), 1u);
      EXPECT_TRUE(goneBeforeTheAnswer) << "the screen had gone before the answer";
      if (anotherParent) EXPECT_FALSE(road.learned()) << "the next parent's data";
      else EXPECT_TRUE(road.learned()) << "the asking parent's data";
      if (road.successPage)
        EXPECT_EQ(!app.findAllOf<ZQVAddChildSucessPageVIew>().empty(), !anotherParent)
            << "the success page, over whatever is on top, for the asking parent only";
      for (const auto& page : app.findAllOf<ZQVAddChildSucessPageVIew>()) app.tap(*page->closeButton());
      refreshFails = false;

      navigation()->popToRootViewControllerAnimated(false);
      dismissAlerts();
      app.advance(5.0);  // notices and sheets that outlive their screens are gone
      app.runUntilIdle();
      app.service.remove(road.path);
      app.service.clearLog();
    }
  }
}

}  // namespace
