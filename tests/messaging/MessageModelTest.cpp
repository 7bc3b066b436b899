/*
 * Checks what MessageModelManager::modelWithMessage puts in a view model for text, picture, voice,
 * location, command, file and body-less messages. Messages that must come from the store go
 * through receive, which injects them into the hub and reads them back from the parent's
 * conversation; the others are built by hand and passed straight in. The parent, 20001, has to be
 * signed in on the shared kit client, as the fixture arranges, because the sender checks compare
 * against that account. Making a model can also change the message, which the voice test follows
 * into the store.
 */
#include <gtest/gtest.h>

#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "MessagingFixture.h"
#include "messaging/MessageModelManager.h"
#include "ui/Image.h"

namespace {

using sys::Json;

class ViewModel : public MessagingFixture {
 protected:
  // A message the teacher sends the parent, as the parent's kit stores it.
  kits::ChatMessagePtr receive(kits::ChatMessageBody body, Json ext = nullptr, bool group = false) {
    kits::ChatMessage message(group ? "g1" : "20001", std::move(body),
                              group ? kits::ChatType::GroupChat : kits::ChatType::Chat);
    // In a group, from, to and conversationChatter all hold the group id, and the person who wrote
    // is found only in groupSenderName. In a one-to-one chat from is the person and
    // groupSenderName stays empty.
    message.from = group ? "g1" : "20009";
    message.to = group ? "g1" : "20001";
    message.groupSenderName = group ? "20009" : "";
    message.conversationChatter = group ? "g1" : "20009";
    // With a null ext nothing is set, so the message keeps the empty extension that the voice test
    // starts from.
    if (!ext.is_null()) message.setExt(ext);
    if (group) hub->putGroup({"g1", "家长群", "20009", {"20001", "20009"}, true});
    hub->injectMessage(message);
    // The loop is drained before the lookup, so that the injected message has reached the parent's
    // kit and latestMessage can return it.
    env.runUntilIdle();
    auto conversation = me->conversationForChatter(message.conversationChatter,
                                                   group ? kits::ChatType::GroupChat : kits::ChatType::Chat);
    return conversation ? conversation->latestMessage() : nullptr;
  }
};

TEST_F(ViewModel, SenderAndGroupSenderComeFromTheKit) {
  auto own = std::make_shared<kits::ChatMessage>("20009", kits::ChatMessageBody::makeText("[:D]"));
  own->from = "20001";
  auto model = MessageModelManager::modelWithMessage(own);
  EXPECT_TRUE(model->isSender);
  EXPECT_EQ(model->type, 1);
  // The text code in the body is shown as an emoji, so content differs from the stored text.
  EXPECT_EQ(model->content, "😃");
  EXPECT_EQ(model->username, "20001");
  // Written with no session open, one's own message has no sender name: it is still one's own.
  auto unsent = std::make_shared<kits::ChatMessage>("20009", kits::ChatMessageBody::makeText("x"));
  unsent->isOutgoing = true;
  EXPECT_TRUE(MessageModelManager::modelWithMessage(unsent)->isSender);

  // The extension names the parent, 20001, while the group sender is 20009. A model that believed
  // the extension would set isSender and fail below.
  auto inGroup = receive(kits::ChatMessageBody::makeText("hi"), {{"fromConversavtionName", "20001"}}, true);
  ASSERT_TRUE(inGroup);
  auto groupModel = MessageModelManager::modelWithMessage(inGroup);
  EXPECT_FALSE(groupModel->isSender);  // the extension never decides who sent it
  EXPECT_TRUE(groupModel->isChatGroup);
  EXPECT_EQ(groupModel->username, "20009");
}

TEST_F(ViewModel, StatusAndIdReadThroughToTheMessage) {
  auto message = std::make_shared<kits::ChatMessage>("20009", kits::ChatMessageBody::makeText("x"));
  message->messageId = "m1";
  message->deliveryState = kits::DeliveryState::Delivering;
  auto model = MessageModelManager::modelWithMessage(message);
  // Both setters leave the model as it was: the status is still 1 and the id still "m1", because
  // the getters read the message. For the same reason the later change to Delivered shows as 2
  // without a new model.
  model->setStatus(3);
  model->setMessageId("other");
  EXPECT_EQ(model->status(), 1);
  EXPECT_EQ(model->messageId(), "m1");
  message->deliveryState = kits::DeliveryState::Delivered;
  EXPECT_EQ(model->status(), 2);
}

TEST_F(ViewModel, PictureWithoutThumbnailHasNoPicture) {
  auto body = kits::ChatMessageBody::makeImage("", 0.6);
  body.width = 400;
  body.height = 200;
  body.remotePath = "http://files.example/p.jpg";
  // No file is written at this path, so there is nothing to load. Both images must then be null,
  // while the size and remote address still come from the body.
  body.thumbnailLocalPath = (env.root() / "missing.jpg").string();
  auto message = std::make_shared<kits::ChatMessage>("20001", body);
  message->from = "20009";
  auto model = MessageModelManager::modelWithMessage(message);
  EXPECT_EQ(model->type, 2);
  EXPECT_FALSE(model->thumbnailImage);
  EXPECT_FALSE(model->image);
  EXPECT_EQ(model->size, (ui::Size{400, 200}));
  EXPECT_EQ(model->imageRemoteURL, "http://files.example/p.jpg");
}

TEST_F(ViewModel, VoiceWithoutExtensionIsMarkedUnplayedOnce) {
  auto voice = receive(kits::ChatMessageBody::makeVoice("", 7));
  ASSERT_TRUE(voice);
  EXPECT_TRUE(voice->ext().empty());
  auto model = MessageModelManager::modelWithMessage(voice);
  EXPECT_EQ(model->time, 7);
  EXPECT_FALSE(model->isPlayed);
  EXPECT_FALSE(model->isPlaying);
  // Making the model wrote this mark into the message itself, whose extension was empty a few
  // lines above.
  EXPECT_EQ(voice->ext(), (Json{{"isPlayed", false}}));
  // Kept in the store: a fresh read of the conversation sees the mark.
  auto stored = me->conversationForChatter("20009", kits::ChatType::Chat)->loadNumbersOfMessages(10, INT64_MAX);
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.back()->ext(), (Json{{"isPlayed", false}}));

  // A voice carrying the chat's extension but no mark reads as unplayed and is left as it is.
  const Json chatExt = {{"fromConversavtionName", "李老师"}};
  auto other = receive(kits::ChatMessageBody::makeVoice("", 2), chatExt);
  auto otherModel = MessageModelManager::modelWithMessage(other);
  EXPECT_FALSE(otherModel->isPlayed);
  EXPECT_EQ(other->ext(), chatExt);
  // The mark is read when a model is made, so a new model is needed to see the change.
  other->ext()["isPlayed"] = true;
  EXPECT_TRUE(MessageModelManager::modelWithMessage(other)->isPlayed);
}

TEST_F(ViewModel, OtherKindsFillTheirFields) {
  auto place = MessageModelManager::modelWithMessage(
      std::make_shared<kits::ChatMessage>("20009", kits::ChatMessageBody::makeLocation(31.2, 121.5, "上海")));
  EXPECT_EQ(place->type, 4);
  EXPECT_EQ(place->address, "上海");
  EXPECT_DOUBLE_EQ(place->latitude, 31.2);
  for (auto body : {kits::ChatMessageBody::makeCommand("group_msg"), kits::ChatMessageBody::makeFile("/f.pdf")}) {
    auto model = MessageModelManager::modelWithMessage(std::make_shared<kits::ChatMessage>("20009", body));
    // The model's type is the number of the body's own type. The file body does have a path,
    // "/f.pdf", yet localPath stays empty for it.
    EXPECT_EQ(model->type, static_cast<int>(body.type));
    EXPECT_TRUE(model->content.empty());
    EXPECT_TRUE(model->localPath.empty());
  }
  // A message without bodies gives the common fields only.
  auto bare = std::make_shared<kits::ChatMessage>();
  bare->from = "20001";
  auto model = MessageModelManager::modelWithMessage(bare);
  // Type 0 stands for having no body at all; isSender is still worked out, from the from field.
  EXPECT_EQ(model->type, 0);
  EXPECT_TRUE(model->isSender);
}

}  // namespace
