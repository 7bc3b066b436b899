/*
 * Turns a kit message into the view model a chat cell reads. The overloads funnel into the last
 * one, which copies the shared fields and then fills those that belong to the first body's kind.
 * Building is not purely a read: a voice message with no extension gets one written to the local
 * store. The model keeps the message pointer, so its delivery state and id follow later changes to
 * that message, while the copied fields stay as they were.
 */
#include "messaging/MessageModelManager.h"

#include "kits/ChatClient.h"
#include "kits/ChatMessage.h"
#include "messaging/EmoticonTextConverter.h"
#include "sys/Json.h"
#include "ui/Image.h"

namespace message_model_detail {

std::shared_ptr<const ui::Image> pictureAt(const std::string& path) {
  if (path.empty()) return nullptr;
  return ui::Image::withContentsOfFile(path);
}

// Accepts a boolean or a number: true and 1 count as played, while 0, a text such as "true" or a
// missing key count as unplayed.
bool playedMark(const sys::Json& ext) {
  auto it = ext.find("isPlayed");
  if (it == ext.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return false;
}

}  // namespace message_model_detail

// While a message is set, a value given to setStatus() has no visible effect.
int MessageModel::status() const { return message ? static_cast<int>(message->deliveryState) : status_; }

std::string MessageModel::messageId() const { return message ? message->messageId : messageId_; }

// The model gets its own copy, so status() reads the copy's delivery state and not that of the
// caller's object.
std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const kits::ChatMessage& message) {
  return modelWithMessage(std::make_shared<kits::ChatMessage>(message));
}

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const std::shared_ptr<kits::ChatMessage>& message) {
  return modelWithMessage(message, kits::ChatClient::sharedInstance());
}

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const std::shared_ptr<kits::ChatMessage>& message,
                                                                    const std::shared_ptr<kits::ChatClient>& client) {
  using namespace message_model_detail;
  auto model = std::make_shared<MessageModel>();
  // A null message still yields a model, with its fields at their defaults, so the result is never
  // null.
  if (!message) return model;
  const kits::ChatMessageBody body =
      message->messageBodies.empty() ? kits::ChatMessageBody{} : message->messageBodies.front();
  const auto login = client ? client->loginInfo() : std::nullopt;

  // One's own message is outgoing even when it was written with no session open (and so has no
  // sender name), as a text that failed for want of a connection is.
  model->isSender = message->isOutgoing || (login && !login->username.empty() && message->from == login->username);
  model->isRead = message->isRead;
  model->messageBody = body;
  model->message = message;
  // 0 marks a message without bodies; the type of the default-made body must not pass for a real
  // kind.
  model->type = message->messageBodies.empty() ? 0 : static_cast<int>(body.type);
  model->isPlaying = false;
  model->isChatGroup = message->messageType == kits::ChatType::GroupChat;
  model->username = model->isChatGroup ? message->groupSenderName : message->from;
  if (message->messageBodies.empty()) return model;

  switch (body.type) {
    case kits::BodyType::Text:
      model->content = EmoticonTextConverter::convertToSystemEmoticons(body.text);
      break;
    case kits::BodyType::Image:
      model->thumbnailSize = {body.width, body.height};
      model->size = {body.width, body.height};
      model->localPath = body.localPath;
      model->thumbnailImage = pictureAt(body.thumbnailLocalPath);
      if (model->isSender) {
        model->image = pictureAt(body.thumbnailLocalPath);
      } else {
        // For a received picture only the address is set; image stays null and the cell has to
        // load it.
        model->imageRemoteURL = body.remotePath;
      }
      break;
    case kits::BodyType::Video:
      model->thumbnailSize = {body.width, body.height};
      model->size = {body.width, body.height};
      // For a video localPath names the thumbnail file, not the clip; the clip's own data stays in
      // messageBody.
      model->localPath = body.thumbnailLocalPath;
      model->thumbnailImage = pictureAt(body.thumbnailLocalPath);
      model->image = model->thumbnailImage;
      break;
    case kits::BodyType::Location:
      model->address = body.address;
      model->latitude = body.latitude;
      model->longitude = body.longitude;
      break;
    case kits::BodyType::Voice:
      model->time = body.duration;
      model->chatVoice = body;
      if (message->ext().is_object() && !message->ext().empty()) {
        model->isPlayed = playedMark(message->ext());
      } else {
        // The new extension is not empty, so the next model of this message takes the reading
        // branch and does not write again. It must be set before the store is updated, or the old
        // value would be saved.
        message->setExt(sys::Json{{"isPlayed", false}});
        message->updateMessageExtToDB();
        model->isPlayed = false;
      }
      model->localPath = body.localPath;
      model->remotePath = body.remotePath;
      break;
    default:
      break;
  }
  return model;
}
