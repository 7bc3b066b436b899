/*
 * Sets up the feedback and push kits with the analytics key and puts the app's calls to them
 * behind one shared object. Set-up makes that object the feedback kit's delegate, and the kit's
 * callbacks go on to a weakly held screen delegate. Posts leave as small JSON objects; the thread
 * comes back as JSON replies, which feedBackMessageList turns into time rows and chat rows. The
 * conversation screen comes from a maker that has to be registered first.
 */
#include "app/ZQVFeedback.h"

#include <cmath>
#include <cstdlib>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAnalytcs.h"
#include "kits/ChatMessage.h"
#include "kits/PushKit.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessageTimes.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<ZQVFeedback>& feedbackInstance() {
  static std::shared_ptr<ZQVFeedback> shared;
  return shared;
}

// An empty maker is a valid state: set-up then gives the kit a null screen, and
// pushConversationOnto returns early.
std::function<std::shared_ptr<ui::ViewController>()>& conversationMaker() {
  static std::function<std::shared_ptr<ui::ViewController>()> maker;
  return maker;
}

std::shared_ptr<kits::FeedbackKit> feedbackKit() { return kits::FeedbackKit::shared(); }

// The app ships no text for the key "new feedback", so its localised text is the default "".
const char* const kNewFeedbackTitle = "";

// Missing and null values both become "", so callers test only for emptiness. Values that are not
// strings go through sys::describe, so a numeric "created_at" is parsed on the same path as a
// quoted one.
std::string textOf(const sys::Json& reply, const char* key) {
  auto it = reply.find(key);
  if (it == reply.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : sys::describe(*it);
}

// Takes the flag as a boolean, a number or numeric text: true, 1 and "1" all count as set. A
// missing key, null, an object or an array counts as not set.
bool isTrue(const sys::Json& reply, const char* key) {
  auto it = reply.find(key);
  if (it == reply.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return it->is_string() && sys::intValue(it->get<std::string>()) != 0;
}

std::shared_ptr<const ui::Image> pictureFromBytes(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  return ui::Image::withData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void pushConversationOnto(const std::shared_ptr<ui::NavigationController>& navigation) {
  if (!navigation || !conversationMaker()) return;
  if (auto screen = conversationMaker()()) navigation->pushViewController(screen, true);
}

}  // namespace

// Creation takes no lock and relies on the main loop. The instance has to be owned by a shared_ptr
// because setPushMessageOp calls shared_from_this.
std::shared_ptr<ZQVFeedback> ZQVFeedback::feedbackSynchronous() {
  if (!feedbackInstance()) feedbackInstance() = std::make_shared<ZQVFeedback>();
  return feedbackInstance();
}

void ZQVFeedback::resetShared() { feedbackInstance().reset(); }

void ZQVFeedback::setConversationScreenMaker(std::function<std::shared_ptr<ui::ViewController>()> maker) {
  conversationMaker() = std::move(maker);
}

// --- Set-up ---

void ZQVFeedback::setFeedBackMessageOptions(const sys::Json& launchOptions) {
  setFeedBackAppKEY();
  feedbackSynchronous()->setPushMessageOp(launchOptions);
}

// The kit gets a screen made at this moment. A maker registered later reaches the kit only when
// this runs again, though pushConversationOnto sees it at once.
void ZQVFeedback::setFeedBackAppKEY() {
  feedbackKit()->setAudioEnabled(true);
  // The feedback kit's key is the analytics key of the same build.
  feedbackKit()->setAppkey(ZQVAnalytcs::appKey());
  feedbackKit()->setLogEnabled(false);
  // The kit opens a conversation screen of its own on a reply, pushed onto the current stack.
  feedbackKit()->setFeedbackViewController(conversationMaker() ? conversationMaker()() : nullptr, true);
}

void ZQVFeedback::setPushMessageOp(const sys::Json& launchOptions) {
  feedback_ = feedbackKit();
  // shared_from_this throws std::bad_weak_ptr on an object that no shared_ptr owns, so call this
  // on the instance from feedbackSynchronous.
  feedback_->setDelegate(std::static_pointer_cast<kits::FeedbackKitDelegate>(shared_from_this()));
  auto push = kits::PushKit::shared();
  push->startWithAppkey(ZQVAnalytcs::appKey(), launchOptions);
  push->setLogEnabled(false);
}

void ZQVFeedback::setFeedBackDeviceToken(const std::string& deviceToken) {
  auto push = kits::PushKit::shared();
  push->registerDeviceToken(deviceToken);
  // The alias ties the feedback kit's uuid to this device for pushes. The empty callback ignores a
  // failure, and nothing here retries.
  push->addAlias(feedbackKit()->uuid(), feedbackKit()->messageType(), [](const std::optional<sys::Error>&) {});
}

// Dropped unless a user with an id is signed in. With the conversation open the thread is fetched
// again; otherwise the payload goes to the kit.
void ZQVFeedback::FeedbackKitDidReceiveRemoteNotification(const sys::Json& payload) {
  auto user = ZQVUserInformation::loginUser();
  if (!user || str(user->userId).empty()) return;
  if (feedbackSynchronous()->isInFeedbaackPage()) {
    getMessage();
  } else {
    feedbackKit()->didReceiveRemoteNotification(payload);
  }
}

void ZQVFeedback::pushViewController(const std::shared_ptr<ui::ViewController>& screen) {
  if (screen) pushConversationOnto(screen->navigationController());
}

void ZQVFeedback::alertViewDidDismissWithButtonIndex(ui::AlertView& alertView, int buttonIndex) {
  if (alertView.title() != kNewFeedbackTitle || buttonIndex != 1) return;
  auto window = ui::Application::shared()->keyWindow();
  if (!window) return;
  // A root of another kind casts to null, which pushConversationOnto ignores.
  pushConversationOnto(std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()));
}

// --- For the conversation screen ---

void ZQVFeedback::updateUserInfo(const std::string& phone) { updateUserInfo(phone, "", ""); }

// "plain" joins the user id and the real name: id 42 and name abc give "42_abc". Signed out, it is
// the literal "(null)_(null)".
void ZQVFeedback::updateUserInfo(const std::string& phone, const std::string& qq, const std::string& email) {
  auto user = ZQVUserInformation::loginUser();
  const std::string plain = user ? str(user->userId) + "_" + str(user->realName) : "(null)_(null)";
  feedbackKit()->updateUserInfo(sys::Json{{"contact", {{"phone", phone}, {"qq", qq}, {"email", email}, {"plain", plain}}}});
}

void ZQVFeedback::getMessage() { feedbackKit()->get(); }

// "user_reply" is the mark by which rowForReply recognises the user's own replies.
void ZQVFeedback::postMessage(const std::string& text) {
  feedbackKit()->post(sys::Json{{"content", text}, {"gender", "1"}, {"age_group", "3"}, {"type", "user_reply"}});
}

void ZQVFeedback::postMessageImage(const std::string& pictureBytes) {
  feedbackKit()->post(sys::Json{{kits::FeedbackKit::kMediaImageKey, pictureBytes}});
}

// The kit carries an audio reply back as "audio" (where its file is) and "audio_length".
void ZQVFeedback::postMessageAudio(const std::string& audioPath, long duration) {
  // The length travels as text, and rowForReply reads it back as a number: 12 is sent as "12" and
  // becomes a row time of 12.
  feedbackKit()->post(sys::Json{{"audio", audioPath}, {"audio_length", std::to_string(duration)}, {"type", "user_reply"}});
}

void ZQVFeedback::startRecording() { feedbackKit()->startRecording(); }
void ZQVFeedback::stopRecording() { feedbackKit()->stopRecording(); }
void ZQVFeedback::cancelRecording() { feedbackKit()->cancelRecording(); }
void ZQVFeedback::saveFile() { feedbackKit()->saveFile(); }
void ZQVFeedback::stopPlayback() { feedbackKit()->stopPlayback(); }
void ZQVFeedback::setCurrentReplyId(const std::string& replyId) { feedbackKit()->setCurrentReplyId(replyId); }

void ZQVFeedback::startPlaybackWithReplyId(const std::string& replyId) {
  // Setting the delegate again lets the end of playback reach the shared instance even if
  // setPushMessageOp has not run.
  feedbackKit()->setDelegate(std::static_pointer_cast<kits::FeedbackKitDelegate>(feedbackSynchronous()));
  feedbackKit()->startPlaybackWithReplyId(replyId);
}

std::vector<ZQVFeedbackRow> ZQVFeedback::feedBackMessageList() {
  std::vector<ZQVFeedbackRow> rows;
  std::optional<double> lastTimeRow;
  const sys::Json replies = feedbackKit()->topicAndReplies();
  if (!replies.is_array()) return rows;
  for (const auto& reply : replies) {
    if (!reply.is_object()) continue;
    // "created_at" is in milliseconds.
    const double seconds = dateWithTimeIntervalInMilliSecondSince1970(std::atof(textOf(reply, "created_at").c_str()));
    // The distance is measured from the last time row, not from the previous reply. Replies at 0,
    // 200 and 400 seconds give time rows at 0 and 400, since 200 is within 300 of 0 and 400 is
    // not. A gap of exactly 300 adds none, and std::abs makes a step back in time count too.
    if (!lastTimeRow || std::abs(seconds - *lastTimeRow) > kTimeRowInterval) {
      rows.emplace_back(formattedTime(seconds));
      lastTimeRow = seconds;
    }
    rows.emplace_back(rowForReply(reply));
  }
  return rows;
}

std::shared_ptr<MessageModel> ZQVFeedback::rowForReply(const sys::Json& reply) {
  auto row = std::make_shared<MessageModel>();
  row->isChatGroup = false;
  row->isRead = true;
  const std::string content = textOf(reply, "content");
  const std::string picId = textOf(reply, "pic_id");
  const std::string audio = textOf(reply, "audio");
  // The first body found wins: a reply with both text and a picture becomes a text row, and its
  // picture is not loaded.
  if (!content.empty()) {
    row->type = 1;
    row->content = content;
  } else if (!picId.empty()) {
    row->type = 2;
    // pictureFromBytes gives null when the kit has no bytes, so the sizes below are set only for
    // pictures that exist.
    row->thumbnailImage = pictureFromBytes(feedbackKit()->thumbImageByID(picId));
    row->image = pictureFromBytes(feedbackKit()->imageByID(picId));
    if (row->thumbnailImage) row->thumbnailSize = row->thumbnailImage->size();
    if (row->image) row->size = row->image->size();
  } else if (!audio.empty()) {
    row->type = 5;
    row->remotePath = audio;
    row->time = sys::intValue(textOf(reply, "audio_length"));
  }

  row->isSender = textOf(reply, "type") == "user_reply";
  auto user = ZQVUserInformation::loginUser();
  const std::string userAvatar = user ? str(user->avatar) : "";
  const std::string userName = user ? str(user->realName) : "";
  row->message = std::make_shared<kits::ChatMessage>();
  // The names and avatars swap ends with the direction of the reply. The other party is the fixed
  // service name and avatar; a signed-out user leaves the user's end empty.
  if (row->isSender) {
    row->message->setExt(sys::Json{{"fromAvatar", userAvatar},
                                   {"fromConversavtionName", userName},
                                   {"toAvatar", kServiceAvatar},
                                   {"toConversavtionName", kServiceName}});
  } else {
    row->message->setExt(sys::Json{{"fromAvatar", kServiceAvatar},
                                   {"fromConversavtionName", kServiceName},
                                   {"toAvatar", userAvatar},
                                   {"toConversavtionName", userName}});
  }
  row->message->deliveryState = isTrue(reply, "is_failed") ? kits::DeliveryState::Failed : kits::DeliveryState::Delivered;
  row->message->messageId = textOf(reply, "reply_id");
  return row;
}

// --- Kit callbacks ---

void ZQVFeedback::getFinishedWithError(const std::optional<sys::Error>& error) {
  // The delegate is held weakly, so a callback that comes after the screen has gone is dropped.
  if (auto delegate = delegate_.lock()) delegate->getFinishedWithError(error);
}

void ZQVFeedback::postFinishedWithError(const std::optional<sys::Error>& error) {
  if (auto delegate = delegate_.lock()) delegate->getFinishedWithError(error);
}

void ZQVFeedback::audioPlayerDidFinishPlaying() {
  if (auto delegate = delegate_.lock()) delegate->audioPlayerDidFinishPlaying();
}
