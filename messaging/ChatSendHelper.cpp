/*
 * Builds chat and command messages for the kit, and carries out friend requests, friend removals
 * and SMS invitations. The content senders each make a body and end in sendMessage, which adds the
 * names and pictures of both sides, starts the background send and returns the message for the
 * caller to show. The command senders go through one blocking helper that returns the kit's error.
 * User details are read from the signed-in user's record at the moment of each call. The screen
 * variants of the friend calls check their input for a fitting hint, then call the plain variants,
 * which check the kit.
 */
#include "messaging/ChatSendHelper.h"

#include <filesystem>
#include <fstream>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/BaseViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatContactDB.h"
#include "kits/ChatClient.h"
#include "kits/ChatMessage.h"
#include "kits/MessageComposer.h"
#include "messaging/EmoticonTextConverter.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"
#include "ui/Image.h"

namespace chat_send_helper_detail {

std::shared_ptr<ZQVLoginUserInfoModel> signedInUser() { return ZQVUserInformation::synchronousInfo()->loginUserInfo(); }

// The pointer to member lets one helper read different optional text fields, as in
// userField(&ZQVUserInfoModel::avatar). With nobody signed in it gives empty text, so callers can
// join or test the result without a null check.
std::string userField(const std::optional<std::string> ZQVUserInfoModel::*field) {
  auto user = signedInUser();
  return user ? str((*user).*field) : std::string();
}

// The picture as a JPEG file of its own for the kit to compress and upload.
std::string writePictureForSending(const ui::Image& image) {
  const auto folder = sys::Sandbox::tmp() / "chatimage";
  // With an error code the call reports a failure here instead of throwing; a folder that already
  // exists is no error.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Two sends of the same image object share its address, so the counter is what tells their files
  // apart: image-1-… and image-2-…. It starts again from 1 with the next run of the app, when
  // trunc below replaces the content of a leftover file of the same name.
  static int serial = 0;
  const auto path = folder / ("image-" + std::to_string(++serial) + "-" +
                              std::to_string(reinterpret_cast<std::uintptr_t>(&image)) + ".jpg");
  // Full quality here, because the kit compresses the file later with the quality given to
  // makeImage. A lower value would lose detail twice.
  const auto bytes = image.jpegData(1.0);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// Blocks until the kit answers, unlike sendMessage, which returns at once. An empty result means
// sent; anything else is the kit's error. The command's name travels in the body, its data in the
// extension.
ChatSendHelper::SendError sendCommand(const std::string& receiver, const std::string& action, kits::ChatType type,
                                      bool encrypted, sys::Json ext, const ChatSendHelper::Progress& progress) {
  auto client = kits::ChatClient::sharedInstance();
  // A missing kit must come back as an error, since an empty result would read as a successful
  // send.
  if (!client) return sys::Error{kits::chat_error::kDomain, kits::chat_error::kNotLoggedIn, {}};
  auto message = std::make_shared<kits::ChatMessage>(receiver, kits::ChatMessageBody::makeCommand(action), type);
  message->isEncrypted = encrypted;
  message->setExt(ext);
  auto error = client->sendMessage(message);
  // A command has no attachment: once sent, all of it is uploaded.
  if (!error && progress) progress(1.0);
  return error;
}

// The guards every friend call shares: a named signed-in user, a valid target and a kit that is
// logged in.
std::shared_ptr<kits::ChatClient> friendClient(const std::string& userId) {
  auto client = kits::ChatClient::sharedInstance();
  // The real name is needed as well as the target, because a friend request with a text of its own
  // puts that name in front.
  if (!ZQVObjectUtil::isValidString(userField(&ZQVUserInfoModel::realName)) || !ZQVObjectUtil::isValidString(userId))
    return nullptr;
  // The tests run left to right: the login info has to be there before its user name is read.
  if (!client || !client->loginInfo() || client->loginInfo()->username.empty() || !client->isLoggedIn()) return nullptr;
  return client;
}

// Callers pass their screen on unchecked; without one the text is dropped.
void hint(const std::shared_ptr<BaseViewController>& screen, const std::string& text) {
  if (screen) screen->showHint(text);
}

// The invitation's text from "邀请你加入" on, for an app name and its download link.
std::string invitation(const std::string& appName, const std::string& link) {
  return "邀请你加入“" + appName + "”，可免费阅读教育专家的观点和最新的政策，vavo还能分享交流。快速安装点这里：" +
         link + "。下载会产生上网流量，请尽量在WIFI环境下载。";
}

}  // namespace chat_send_helper_detail

using namespace chat_send_helper_detail;

ChatSendHelper::Message ChatSendHelper::sendTextMessageWithString(const std::string& text,
                                                                  const ChatSendTarget& target) {
  // Emoticons are converted before the body is made, so the message returned for the chat list
  // holds the same text as the one sent.
  return sendMessage(kits::ChatMessageBody::makeText(EmoticonTextConverter::convertToCommonEmoticons(text)), target);
}

ChatSendHelper::Message ChatSendHelper::sendImageMessageWithImage(const ui::Image& image,
                                                                  const ChatSendTarget& target) {
  ChatImageOptions options;
  // The body takes a path, not pixels, hence the file. The default quality of ChatImageOptions,
  // 0.6, goes along for the kit's own compression.
  auto body = kits::ChatMessageBody::makeImage(writePictureForSending(image), options.compressionQuality);
  // A fixed name, so that the body does not present the temporary file's name with its counter and
  // address.
  body.displayName = "image.jpg";
  return sendMessage(body, target);
}

ChatSendHelper::Message ChatSendHelper::sendVoice(const kits::ChatMessageBody& voice, const ChatSendTarget& target) {
  return sendMessage(voice, target);
}

ChatSendHelper::Message ChatSendHelper::sendVideo(const kits::ChatMessageBody& video, const ChatSendTarget& target) {
  return sendMessage(video, target);
}

ChatSendHelper::Message ChatSendHelper::sendLocationLatitude(double latitude, double longitude,
                                                             const std::string& address,
                                                             const ChatSendTarget& target) {
  return sendMessage(kits::ChatMessageBody::makeLocation(latitude, longitude, address), target);
}

// All five content senders end here. A message is built and returned even when there is no kit to
// send it, so the caller gets a non-null pointer either way.
ChatSendHelper::Message ChatSendHelper::sendMessage(const kits::ChatMessageBody& body, const ChatSendTarget& target) {
  auto message = std::make_shared<kits::ChatMessage>(
      target.toUsername, body, target.isChatGroup ? kits::ChatType::GroupChat : kits::ChatType::Chat);
  message->isEncrypted = target.requireEncryption;
  // The extension has to be on the message before the kit gets it, as the receiving side reads
  // names, pictures and class from it.
  message->setExt(extInfoWithGroup(target));
  // A chat screen passes the kit it was opened on, so its messages keep going out through that one
  // even if the shared instance has changed since.
  auto client = target.client ? target.client : kits::ChatClient::sharedInstance();
  if (client) client->asyncSendMessage(message);
  return message;
}

// Picks the sender's name in steps: the target's fromName, else the personal name, then in a group
// the group nickname over it. With personal name A and group nickname B, a plain group message
// carries B; the same message with a class context carries A, and its class data goes along under
// "classInfo".
sys::Json ChatSendHelper::extInfoWithGroup(const ChatSendTarget& target) {
  const std::string avatar = userField(&ZQVUserInfoModel::avatar);
  const std::string name = target.fromName.empty() ? userField(&ZQVUserInfoModel::realName) : target.fromName;

  std::string senderName = name;
  if (target.isChatGroup) {
    if (target.zqvGroup) {
      senderName = target.zqvGroup->groupNickName;
    } else if (auto stored = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID(target.chatter);
               stored && !stored->groupNickName.empty()) {
      // Reached only with a stored nickname that is not empty; otherwise the name chosen above
      // stays.
      senderName = stored->groupNickName;
    }
  }

  // A null pointer, a value that is no object and an object without keys all count as no class
  // context.
  const bool classContext = target.classChatExtDic && target.classChatExtDic->is_object() &&
                            !target.classChatExtDic->empty();
  // The keys keep their odd spelling on purpose of matching: ChatViewController reads
  // "fromConversavtionName" back letter for letter when a head picture is tapped.
  sys::Json ext = {{"fromAvatar", avatar},
                   {"fromConversavtionName", classContext ? name : senderName},
                   {"toAvatar", target.otherAvatar},
                   {"toConversavtionName", target.otherPersonName}};
  // The receiving chat screen tells a class message from others by the presence of this object, so
  // it is left out when there is no class context.
  if (classContext) ext["classInfo"] = *target.classChatExtDic;
  return ext;
}

ChatSendHelper::SendError ChatSendHelper::sendCmdGroupApplyMessageWithChatter(
    const std::string& chatter, bool requireEncryption, const std::string& groupId, const std::string& groupName,
    const std::string& reason, const std::string& fromUserID, const std::string& fromUserName,
    const std::string& fromAvatar, int action) {
  // Sent as a one-to-one message although it concerns a group: `chatter` is a person here, and the
  // group is named in the extension.
  return sendCommand(chatter, "group_msg", kits::ChatType::Chat, requireEncryption,
                     cmdExtInfoWithChatter(chatter, groupId, groupName, reason, fromUserID, fromUserName, fromAvatar,
                                           action),
                     {});
}

// The chatter is left unnamed because it does not enter the data. The action is sent as text, so 3
// becomes "3".
sys::Json ChatSendHelper::cmdExtInfoWithChatter(const std::string& /*chatter*/, const std::string& groupId,
                                                const std::string& groupName, const std::string& reason,
                                                const std::string& fromUserID, const std::string& fromUserName,
                                                const std::string& fromAvatar, int action) {
  return {{"fromUserId", fromUserID}, {"fromUserName", fromUserName}, {"fromAvatar", fromAvatar},
          {"groupId", groupId},       {"groupName", groupName},       {"reason", reason},
          {"action", std::to_string(action)}};
}

ChatSendHelper::SendError ChatSendHelper::sendCmdGroupNoticeChatter(const std::string& chatter,
                                                                    const std::string& cmdtitle,
                                                                    const std::string& cmdcontent,
                                                                    const std::string& cmdsendName,
                                                                    const std::string& cmdgroupName,
                                                                    const std::string& cmdnoticeid,
                                                                    const Progress& progress) {
  // The one command here sent as a group message, so `chatter` has to be a group's messaging id,
  // not a person's.
  return sendCommand(chatter, "group_notice", kits::ChatType::GroupChat, false,
                     {{"title", cmdtitle},
                      {"content", cmdcontent},
                      {"sendName", cmdsendName},
                      {"groupName", cmdgroupName},
                      {"noticeid", cmdnoticeid},
                      {"action", "205"}},
                     progress);
}

ChatSendHelper::SendError ChatSendHelper::agreeAddClassChatter(const std::string& chatter,
                                                               const std::string& cmdtitle,
                                                               const std::string& cmdcontent,
                                                               const std::string& cmdsendName,
                                                               const Progress& progress) {
  // Goes to one person and carries no "action" key; the command name alone says what it is.
  return sendCommand(chatter, "agree_add_class", kits::ChatType::Chat, false,
                     {{"title", cmdtitle}, {"content", cmdcontent}, {"sendName", cmdsendName}}, progress);
}

bool ChatSendHelper::addFriendWithUserID(const std::string& userId, const std::string& message,
                                         const std::shared_ptr<BaseViewController>& screen) {
  const std::string me = userField(&ZQVUserInfoModel::userId);
  // Validity comes before the comparison below: two empty ids would be equal and bring up the hint
  // about adding oneself.
  if (!ZQVObjectUtil::isValidString(userId) || !ZQVObjectUtil::isValidString(me)) {
    hint(screen, "添加失败");
    return false;
  }
  if (userId == me) {
    hint(screen, "你不能添加自己");
    return false;
  }
  // The plain variant still checks the real name and the kit's login, so a failure here can also
  // mean that the chat is not connected. It gets the same hint as an invalid id.
  const bool sent = addFriendWithUserID(userId, message);
  hint(screen, sent ? "已发送添加请求" : "添加失败");
  return sent;
}

bool ChatSendHelper::addFriendWithUserID(const std::string& userId, const std::string& message) {
  auto client = friendClient(userId);
  if (!client) return false;
  // An empty message is replaced by a fixed greeting. Otherwise the sender's name goes first: name
  // A and message "hi" give "A：hi".
  const std::string request =
      message.empty() ? "想加你为好友" : userField(&ZQVUserInfoModel::realName) + "：" + message;
  // The kit returns an error when the request fails and nothing when it went out, hence the
  // negation.
  return !client->addBuddy(userId, request);
}

bool ChatSendHelper::removeFriendWithUserID(const std::string& userId, bool removeFromRemote,
                                            const std::shared_ptr<BaseViewController>& screen) {
  const std::string me = userField(&ZQVUserInfoModel::userId);
  // Same order of checks as when adding: first valid ids, then the comparison with one's own.
  if (!ZQVObjectUtil::isValidString(userId) || !ZQVObjectUtil::isValidString(me)) {
    hint(screen, "删除失败");
    return false;
  }
  if (userId == me) {
    hint(screen, "你不能删除自己");
    return false;
  }
  if (!removeFriendWithUserID(userId, removeFromRemote)) {
    hint(screen, "删除失败");
    return false;
  }
  hint(screen, "删除成功");
  // The stored contact goes only after the kit has accepted the removal, so a failed call leaves
  // the person in the contact list.
  ZQVChatContactDB::deletePerson(userId);
  return true;
}

bool ChatSendHelper::removeFriendWithUserID(const std::string& userId, bool removeFromRemote) {
  auto client = friendClient(userId);
  // False stands both for a failed guard and for an error from the kit; the caller cannot tell
  // them apart.
  return client && !client->removeBuddy(userId, removeFromRemote);
}

void ChatSendHelper::sendSMS(const std::string& body, const std::vector<std::string>& recipientList,
                             const std::shared_ptr<BaseViewController>& screen) {
  // The empty function means nobody is told how the composer ended.
  sendSMS(body, recipientList, screen, {});
}

void ChatSendHelper::sendSMS(const std::string& body, const std::vector<std::string>& recipientList,
                             const std::shared_ptr<BaseViewController>& screen,
                             std::function<void(kits::ComposeResult result)> finished) {
  auto composer = kits::MessageComposer::shared();
  if (!composer || !composer->canSendText()) {
    hint(screen, "当前设备不支持发送短信");
    return;
  }
  // The composer may stay open longer than the screen lives. The weak pointer does not keep the
  // screen alive, and `finished` is called whether or not the screen is still there.
  std::weak_ptr<BaseViewController> weak = screen;
  composer->present(recipientList, body, [weak, finished](kits::ComposeResult result) {
    messageComposeViewControllerDidFinishWithResult(result, weak.lock());
    if (finished) finished(result);
  });
}

void ChatSendHelper::messageComposeViewControllerDidFinishWithResult(kits::ComposeResult /*result*/,
                                                                     const std::shared_ptr<BaseViewController>&) {
  // The system composer closes itself once it reports; whatever the result, nothing is left on
  // the screen to dismiss.
}

std::string ChatSendHelper::addFeiendMsg() {
  // The name lands directly between the two fixed parts: with name A the text starts
  // "你的好友A邀请你加入“…".
  return "你的好友" + userField(&ZQVUserInfoModel::realName) +
         invitation(ZQVCustomExtra::appNameFromBundleID(), ZQVCustomExtra::appLink());
}

// Two user types meet here. The role word comes from the signed-in user's own type, "T" giving 老师
// and any other or missing value 家长, while the parameter picks the app name and link to recommend.
std::string ChatSendHelper::addFeiendMsgWithClassUserType(const std::string& userType) {
  const std::string role = userField(&ZQVUserInfoModel::userType) == "T" ? "老师" : "家长";
  return userField(&ZQVUserInfoModel::realName) + role +
         invitation(ZQVCustomExtra::appNameWithUserType(userType), ZQVCustomExtra::appLinkWithUserType(userType));
}
