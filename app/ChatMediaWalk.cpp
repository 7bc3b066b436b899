#include "app/ChatMediaWalk.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/WalkSteps.h"
#include "app/ZQVRootNaviController.h"
#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "kits/ChatTypes.h"
#include "kits/LocalChatClient.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMCDDeviceManager.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/MessageModelManager.h"
#include "sys/Json.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace chat_media_walk_detail {

std::shared_ptr<MessageModel> lastOfType(const ChatViewController& screen, int type, bool receivedOnly = false) {
  std::shared_ptr<MessageModel> found;
  for (const auto& row : screen.dataSource())
    if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row);
        model && *model && (*model)->type == type && !(receivedOnly && (*model)->isSender))
      found = *model;
  return found;
}

// Holds the chat's record button for `seconds`, as a finger would. The first press may only ask for
// the microphone; the finger then presses again.
bool recordVoice(ChatViewController& chat, int seconds, const std::function<void(double seconds)>& runFor) {
  auto overlay = std::make_shared<ui::View>(ui::Rect(0, 0, 140, 140));
  auto device = IMCDDeviceManager::sharedInstance();
  for (int press = 0; press < 2 && !device->isRecording(); ++press) {
    chat.didStartRecordingVoiceAction(*overlay);
    runFor(0.2);
    if (!device->isRecording()) chat.didCancelRecordingVoiceAction(*overlay);
  }
  if (!device->isRecording()) return false;
  runFor(seconds);
  chat.didFinishRecoingVoiceAction(*overlay);
  return true;
}

// The id of the latest voice the other side sent, or "".
std::string lastVoiceReceived(const ChatViewController& chat) {
  auto voice = lastOfType(chat, 5, true);
  return voice ? voice->messageId() : std::string();
}

// Taps the voice the other side sent after `before` (the latest received before it was sent), once
// it has arrived and its sound has come down, and lets it play out; false when none arrived.
bool playReceivedVoice(ChatViewController& chat, const std::string& before, int seconds,
                       const std::function<void(double seconds)>& runFor, const char* step) {
  std::shared_ptr<MessageModel> voice;
  if (!walk_steps::waitFor(runFor, step, [&] {
        voice = lastOfType(chat, 5, true);
        if (!voice || voice->messageId() == before || !voice->message || voice->message->messageBodies.empty()) return false;
        const auto& body = voice->message->messageBodies.front();
        std::error_code error;
        return body.attachmentDownloadStatus == kits::DownloadStatus::Succeeded && !body.localPath.empty() &&
               std::filesystem::is_regular_file(body.localPath, error);
      }, walk_steps::kStepLimit))
    return false;
  chat.routerEventWithName(kRouterEventAudioBubbleTapEventName, sys::Json::object(), {{"message", voice}});
  runFor(seconds + 1.5);
  return true;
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
  if (!walk_steps::waitFor(runFor, "the teacher's messaging sign-in", [&] { return teacherKit->isLoggedIn(); }, walk_steps::kStepLimit))
    return fail("the teacher cannot sign in");
  // A screen keeps the kit it is opened on.
  auto parentKit = kits::ChatClient::sharedInstance();
  kits::ChatClient::setSharedInstance(teacherKit);
  auto teacherChat = ChatViewController::initWithChatter(parent, "王芳", "王芳", "", "李华", sys::Json::object());
  kits::ChatClient::setSharedInstance(parentKit);
  auto teacherWindow = std::make_shared<ui::Window>(parentChat->view()->window() ? parentChat->view()->window()->frame()
                                                                                 : ui::Rect{0, 0, 375, 667});
  // Dressed as the app dresses its own root, so the teacher's bar reads as the parent's does.
  auto teacherNav = std::make_shared<ZQVRootNaviController>(std::make_shared<ui::ViewController>());
  teacherNav->dressNavigationBar();
  teacherWindow->setRootViewController(teacherNav);
  teacherNav->pushViewController(teacherChat, false);
  runFor(1.0);

  bool ok = true;
  // The parent's picture, then the teacher's picture and voice back.
  if (auto picture = ui::Image::withContentsOfFile(walk.parentPicture)) {
    parentChat->sendImageMessage(*picture);
    walk_steps::waitFor(runFor, "the parent's picture at the teacher's", [&] { return bool(lastOfType(*teacherChat, 2, true)); },
                        walk_steps::kStepLimit);
  } else {
    ok = fail("the parent's picture cannot be read");
  }
  runFor(0.5);
  if (auto picture = ui::Image::withContentsOfFile(walk.teacherPicture)) {
    teacherChat->sendImageMessage(*picture);
    walk_steps::waitFor(runFor, "the teacher's picture at the parent's", [&] { return bool(lastOfType(*parentChat, 2, true)); },
                        walk_steps::kStepLimit);
  } else {
    ok = fail("the teacher's picture cannot be read");
  }
  runFor(0.5);
  const auto parentHeardBefore = lastVoiceReceived(*parentChat);
  teacherChat->sendAudioMessage(walk.teacherVoice.string(), walk.voiceSeconds);

  // The parent plays it; the teacher then sees it heard.
  if (!playReceivedVoice(*parentChat, parentHeardBefore, walk.voiceSeconds, runFor, "the teacher's voice at the parent's"))
    ok = fail("the teacher's voice did not arrive");
  if (!lastOfType(*teacherChat, 2)) ok = fail("the parent's picture did not reach the teacher");

  // The parent answers with a voice held on the record button; the teacher plays it.
  const auto teacherHeardBefore = lastVoiceReceived(*teacherChat);
  if (!recordVoice(*parentChat, walk.voiceSeconds, runFor)) ok = fail("the parent's voice was not recorded");
  if (!playReceivedVoice(*teacherChat, teacherHeardBefore, walk.voiceSeconds, runFor, "the parent's voice at the teacher's"))
    ok = fail("the parent's voice did not reach the teacher");
  // Each side now shows the other's voice as heard.
  for (const auto& [chat, who] : {std::pair{parentChat, "the parent"}, std::pair{teacherChat, "the teacher"}}) {
    auto heard = lastOfType(*chat, 5, true);
    if (!heard || !heard->isPlayed) {
      std::fprintf(stderr, "vavo: chat media walk: %s did not hear the other's voice\n", who);
      ok = false;
    }
  }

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
