#include "app/ChatMediaWalk.h"

#include <cstdio>

#include "app/WalkSteps.h"
#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/MessageModelManager.h"
#include "sys/Json.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace chat_media_walk_detail {

std::shared_ptr<MessageModel> lastOfType(const ChatViewController& screen, int type) {
  std::shared_ptr<MessageModel> found;
  for (const auto& row : screen.dataSource())
    if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row); model && *model && (*model)->type == type)
      found = *model;
  return found;
}

bool fail(const char* step) {
  std::fprintf(stderr, "vavo: chat media walk: %s\n", step);
  return false;
}

}  // namespace chat_media_walk_detail

bool chatMediaWalk(const std::shared_ptr<ChatViewController>& parentChat, const ChatMediaWalk& walk,
                   const std::function<void(double seconds)>& runFor,
                   const std::function<bool(ui::Window& window, const std::string& name)>& shoot) {
  using namespace chat_media_walk_detail;
  if (!parentChat) return fail("the parent's chat is not open");
  const std::string parent = parentChat->kit() && parentChat->kit()->loginInfo()
                                 ? parentChat->kit()->loginInfo()->username
                                 : std::string();
  if (parent.empty()) return fail("the parent is not signed in to messaging");

  // The teacher's phone: a kit of its own on the same service, its chat in a window of its own.
  auto teacherKit = kits::LocalChatClient::create(kits::ChatHub::shared());
  teacherKit->registerSDKWithAppKey("vavo#teachers", "demo", sys::Json::object());
  teacherKit->asyncLogin(walk.teacher, walk.teacherPassword, [](const auto&, const auto&) {});
  if (!walk_steps::waitFor(runFor, [&] { return teacherKit->isLoggedIn(); }, 5)) return fail("the teacher cannot sign in");
  // A screen keeps the kit it is opened on.
  auto parentKit = kits::ChatClient::sharedInstance();
  kits::ChatClient::setSharedInstance(teacherKit);
  auto teacherChat = ChatViewController::initWithChatter(parent, "王芳", "王芳", "", "李老师", sys::Json::object());
  kits::ChatClient::setSharedInstance(parentKit);
  auto teacherWindow = std::make_shared<ui::Window>(parentChat->view()->window() ? parentChat->view()->window()->frame()
                                                                                 : ui::Rect{0, 0, 375, 667});
  auto teacherNav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  teacherWindow->setRootViewController(teacherNav);
  teacherNav->pushViewController(teacherChat, false);
  runFor(1.0);

  bool ok = true;
  // The parent's picture, then the teacher's picture and voice back.
  if (auto picture = ui::Image::withContentsOfFile(walk.parentPicture)) {
    parentChat->sendImageMessage(*picture);
  } else {
    ok = fail("the parent's picture cannot be read");
  }
  runFor(1.5);
  if (auto picture = ui::Image::withContentsOfFile(walk.teacherPicture)) {
    teacherChat->sendImageMessage(*picture);
  } else {
    ok = fail("the teacher's picture cannot be read");
  }
  runFor(1.5);
  teacherChat->sendAudioMessage(walk.teacherVoice.string(), walk.voiceSeconds);
  runFor(1.5);

  // The parent plays it; the teacher then sees it heard.
  auto voice = lastOfType(*parentChat, 5);
  if (!voice || voice->isSender) {
    ok = fail("the teacher's voice did not arrive");
  } else {
    parentChat->routerEventWithName(kRouterEventAudioBubbleTapEventName, sys::Json::object(), {{"message", voice}});
    runFor(walk.voiceSeconds + 1.5);
  }
  if (!lastOfType(*teacherChat, 2)) ok = fail("the parent's picture did not reach the teacher");

  auto parentWindow = parentChat->view()->window();
  if (!parentWindow || !shoot(*parentWindow, "chat-media-parent.png")) ok = false;
  teacherWindow->layoutIfNeeded();
  if (!shoot(*teacherWindow, "chat-media-teacher.png")) ok = false;

  teacherNav->popViewControllerAnimated(false);
  runFor(0.5);
  teacherKit->asyncLogoff(false);
  runFor(0.5);
  return ok;
}
