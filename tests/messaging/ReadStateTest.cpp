#include <gtest/gtest.h>

#include <fstream>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/photobrowser/LumoPhoto.h"
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "MessagingFixture.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessageReadManager.h"
#include "support/locks/LockWatch.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {

using sys::Json;

class ReadState : public MessagingFixture {
 protected:
  ~ReadState() override {
    reader->stopMessageAudioModel();
  }
  // A voice from the teacher, as the parent's kit stored it.
  kits::ChatMessagePtr voice(int seconds, Json ext = nullptr) {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeVoice("", seconds));
    message.from = "20009";
    message.to = "20001";
    message.conversationChatter = "20009";
    if (!ext.is_null()) message.setExt(ext);
    hub->injectMessage(message);
    env.runUntilIdle();
    return me->conversationForChatter("20009", kits::ChatType::Chat)->latestMessage();
  }
  std::vector<std::pair<std::shared_ptr<MessageModel>, std::shared_ptr<MessageModel>>> updates;
  MessageReadManager::UpdateView record() {
    return [this](const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current) {
      updates.emplace_back(previous, current);
    };
  }
  std::shared_ptr<MessageReadManager> reader = MessageReadManager::defaultManager();
};

TEST_F(ReadState, TapPlaysASecondTapStops) {
  auto a = MessageModelManager::modelWithMessage(voice(3));
  EXPECT_TRUE(reader->prepareMessageAudioModel(a, record()));
  EXPECT_TRUE(a->isPlaying);
  EXPECT_EQ(reader->audioMessageModel(), a);
  EXPECT_FALSE(reader->prepareMessageAudioModel(a, record()));
  EXPECT_FALSE(a->isPlaying);
  EXPECT_FALSE(reader->audioMessageModel());
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[1].first, a);
  EXPECT_EQ(updates[1].second, nullptr);
}

TEST_F(ReadState, TappingBWhileAPlaysMovesThePlayingMark) {
  auto a = MessageModelManager::modelWithMessage(voice(3));
  auto b = MessageModelManager::modelWithMessage(voice(4));
  reader->prepareMessageAudioModel(a, nullptr);
  EXPECT_TRUE(reader->prepareMessageAudioModel(b, record()));
  EXPECT_FALSE(a->isPlaying);
  EXPECT_TRUE(b->isPlaying);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].first, a);
  EXPECT_EQ(updates[0].second, b);
  EXPECT_EQ(reader->stopMessageAudioModel(), b);
  EXPECT_FALSE(b->isPlaying);
  EXPECT_EQ(reader->stopMessageAudioModel(), nullptr);
  // Other kinds are not voices.
  auto picture = std::make_shared<MessageModel>();
  picture->type = 2;
  EXPECT_FALSE(reader->prepareMessageAudioModel(picture, record()));
  EXPECT_EQ(updates.size(), 1u);
}

TEST_F(ReadState, ThePlayedMarkIsWrittenOnceAndOutlivesTheKit) {
  auto message = voice(5, {{"fromConversavtionName", "李老师"}});
  auto model = MessageModelManager::modelWithMessage(message);
  EXPECT_FALSE(model->isPlayed);
  reader->prepareMessageAudioModel(model, nullptr);
  reader->stopMessageAudioModel();
  EXPECT_TRUE(model->isPlayed);
  EXPECT_EQ(message->ext(), (Json{{"fromConversavtionName", "李老师"}, {"isPlayed", true}}));
  // A second play writes nothing: a change made since stays as it is.
  message->ext()["fromConversavtionName"] = "changed here only";
  reader->prepareMessageAudioModel(MessageModelManager::modelWithMessage(message), nullptr);
  reader->stopMessageAudioModel();
  EXPECT_EQ(message->ext()["fromConversavtionName"], "changed here only");

  // After the kit starts again, the stored copy still says played.
  me->asyncLogoff(false);
  env.runUntilIdle();
  kits::ChatClient::setSharedInstance(nullptr);
  me.reset();
  auto again = login("20001");
  kits::ChatClient::setSharedInstance(again);
  auto stored = again->conversationForChatter("20009", kits::ChatType::Chat)->latestMessage();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->ext()["isPlayed"], true);
  EXPECT_EQ(stored->ext()["fromConversavtionName"], "李老师");
  EXPECT_TRUE(MessageModelManager::modelWithMessage(stored)->isPlayed);
  me = again;
}

// A message whose extension is an empty object (the model was made while it still had one, or by a
// caller that keeps its own copy) takes the mark all the same, and keeps it in the store.
TEST_F(ReadState, AnEmptyExtensionTakesThePlayedMarkAndKeepsIt) {
  auto message = voice(6);
  auto model = MessageModelManager::modelWithMessage(message);
  message->setExt(Json::object());
  reader->prepareMessageAudioModel(model, nullptr);
  reader->stopMessageAudioModel();
  EXPECT_TRUE(model->isPlayed);
  EXPECT_EQ(message->ext(), (Json{{"isPlayed", true}}));
  auto stored = me->conversationForChatter("20009", kits::ChatType::Chat)->latestMessage();
  ASSERT_TRUE(stored);
  EXPECT_TRUE(MessageModelManager::modelWithMessage(stored)->isPlayed);
}

TEST_F(ReadState, AStaleModelIsMarkedWithoutRewritingTheExtension) {
  auto message = voice(2, {{"isPlayed", true}, {"k", "v"}});
  auto model = MessageModelManager::modelWithMessage(message);
  model->isPlayed = false;  // made before another screen played it
  message->ext()["k"] = "local";
  reader->prepareMessageAudioModel(model, nullptr);
  EXPECT_TRUE(model->isPlayed);
  EXPECT_EQ(message->ext()["k"], "local");
}

// The shared manager is made once, under a lock: a thread that asks while another is making it
// waits for that one and gets the same manager. The main loop asks first (as the chat screens do)
// and is stopped inside the making, holding its lock, until a second thread asks.
TEST_F(ReadState, TheSharedManagerIsMadeOnceWhicheverThreadsAskFirst) {
  MessageReadManager::resetShared();
  std::atomic<int> firstIsMaking{0};
  std::atomic<int> secondAsks{0};
  std::shared_ptr<MessageReadManager> second;
  std::thread other([&] {
    firstIsMaking.wait(0);
    test::signalNextLockAttempt(secondAsks);
    second = MessageReadManager::defaultManager();
  });
  test::holdNextLock(firstIsMaking, secondAsks);
  const auto first = MessageReadManager::defaultManager();
  test::clearLockWatches();
  firstIsMaking.store(1);  // had the making taken no lock, the other thread asks now
  firstIsMaking.notify_all();
  other.join();
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(MessageReadManager::defaultManager().get(), first.get());
}

TEST_F(ReadState, PicturesOpenInTheBrowser) {
  auto root = std::make_shared<ui::ViewController>();
  env.show(root);
  const auto file = env.root() / "p.png";
  {
    const auto bytes = ui::Image::withColor(ui::Color::rgb255(10, 120, 200), {30, 20})->pngData();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  reader->showBrowserWithImages({"file://" + file.string()});
  env.runUntilIdle();
  // The browser fades in over the chat.
  auto browser = reader->photoNavigationController();
  EXPECT_EQ(browser->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
  env.advance(ui::ViewController::kTransitionDuration / 2);
  EXPECT_GT(browser->view()->presentation().alpha, 0.2);
  EXPECT_LT(browser->view()->presentation().alpha, 0.8);
  env.advance(ui::ViewController::kTransitionDuration);
  EXPECT_EQ(browser->view()->presentation().alpha, 1.0);
  ASSERT_EQ(reader->photos().size(), 1u);
  EXPECT_EQ(reader->numberOfPhotosInPhotoBrowser(*reader->photoBrowser()), 1u);
  EXPECT_EQ(root->presentedViewController(), reader->photoNavigationController());
  EXPECT_EQ(*reader->photoBrowserPhotoAtIndex(*reader->photoBrowser(), 1), nullptr);
  bool went = false;
  reader->setPhotoBrowserGoButtonBlock([&](bool go) { went = go; });
  reader->photoBrowserRightBarClick();
  EXPECT_TRUE(went);
  reader->setPhotoBrowserGoButtonBlock(nullptr);
  root->dismissViewController(false);
  env.runUntilIdle();
}

}  // namespace
