// Screens that build their list or their map from their view's size in viewDidLoad, while the view
// is still the whole screen, on every phone the app offers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "WalkApp.h"
#include "WalkTree.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "children/screens/ZQVCreationChildViewController.h"
#include "messaging/LocationViewController.h"
#include "notices/screens/ZQVSendGroupNoticeViewController.h"
#include "notices/screens/ZQVSendNotificationViewController.h"
#include "sys/Device.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// The demo parent's child of that name.
std::shared_ptr<ZQVUserInfoModel> demoChild(const std::string& name) {
  auto user = ZQVUserInformation::loginUser();
  if (user)
    for (const auto& child : user->genearChilds)
      if (child && child->realName.value_or("") == name) return child;
  return nullptr;
}

// Pushed on the demo parent's navigation, as their openers push them, on each phone: once the
// navigation has given the screen its room under the bar, no view laid straight on the screen's
// view reaches below that room, and every list on the window brings the end of its content within
// reach, also when its rows fill it (a page that scrolls 2 pt and springs back, its last row below
// the window; a map centred below the middle of what shows).
TEST(ScreensOnEveryPhone, WhatTheyMakeFromTheirViewFitsTheRoomUnderTheBar) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<ui::ViewController>()> make;
  } screens[] = {
      {"我的孩子详情 of 李小兰, in no class",
       [] {
         auto page = std::make_shared<ZQVChildInformationViewController>();
         page->setUserModel(demoChild("李小兰"));
         return page;
       }},
      {"孩子资料 (a child made without an account)", [] { return std::make_shared<ZQVCreationChildViewController>(); }},
      {"a notice to classes", [] { return std::make_shared<ZQVSendNotificationViewController>(); }},
      {"新建公告 (a group's notice)", [] { return std::make_shared<ZQVSendGroupNoticeViewController>(); }},
      {"a place to send", [] { return LocationViewController::initForSending(); }},
  };
  for (const auto& phone : sys::DeviceProfile::all()) {
    walk::WalkApp app(phone);
    app.start("demo");
    ASSERT_TRUE(app.signedIn()) << phone.name;
    ASSERT_TRUE(demoChild("李小兰")) << "the demo parent's child in no class";
    for (const auto& s : screens) {
      SCOPED_TRACE(phone.name + ": " + s.name);
      auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.app.window().rootViewController());
      ASSERT_TRUE(navigation);
      auto screen = s.make();
      navigation->pushViewController(screen, false);
      app.app.runUntilIdle();
      app.app.advance(2.0);
      app.app.runUntilIdle();
      app.app.window().layoutIfNeeded();
      ASSERT_EQ(navigation->topViewController(), screen);
      const ui::Rect room = screen->view()->bounds();
      EXPECT_LT(room.height(), phone.screenHeight) << "the screen lies under the bar";
      for (const auto& laid : screen->view()->subviews())
        if (!laid->isHidden())
          EXPECT_LE(laid->frame().maxY(), room.maxY() + 0.5)
              << walk::tree::describe(*laid) << " reaches " << laid->frame().maxY() - room.maxY() << " pt below its screen";
      for (const auto& out : walk::tree::endsOutOfReach(app.app.window(), true)) ADD_FAILURE() << out.what;
      navigation->popToRootViewControllerAnimated(false);
      app.app.runUntilIdle();
    }
  }
}

}  // namespace
