/*
 * Sets up the two-account chat that the messaging tests derive from. The constructor registers
 * both accounts on one hub, logs a client in for each, makes the parent's client the shared one
 * and fills in the signed-in user. Accounts must exist before login, and the loop is run after it.
 * Since the user, the group info and the shared client are global, the destructor clears them.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "groups/ZQVChatManager.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "support/kits/RecordingChatDelegate.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"

// A signed-in parent (20001, 王芳) whose kit is the app's, and a teacher (20009) on a kit of its
// own on the same local hub, who receives what the parent sends.
class MessagingFixture : public ::testing::Test {
 protected:
  MessagingFixture() {
    // The password equals the account id because login passes the same string for both.
    hub->registerAccount("20001", "20001");
    hub->registerAccount("20009", "20009");
    me = login("20001");
    peer = login("20009", &peerEvents);
    kits::ChatClient::setSharedInstance(me);
    signIn("王芳", "http://img.example/me.png", "G");
  }
  ~MessagingFixture() override {
    // Pending work runs first, while the user and shared client it may use are still in place.
    env.runUntilIdle();
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(nullptr);
    ZQVChatManager::sharedInstance()->setGroupInfo({});
    kits::ChatClient::setSharedInstance(nullptr);
  }

  void signIn(const std::string& name, const std::string& avatar, const std::string& type) {
    auto user = std::make_shared<ZQVLoginUserInfoModel>();
    user->userId = "20001";
    user->realName = name;
    user->avatar = avatar;
    user->userType = type;
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(user);
  }

  std::shared_ptr<kits::LocalChatClient> login(const std::string& user,
                                               std::shared_ptr<test::RecordingChatDelegate>* events = nullptr) {
    auto client = kits::LocalChatClient::create(hub);
    client->registerSDKWithAppKey("vavo#parents", "dev", sys::Json{{"IMKIT_CONFIG_ENABLECONSOLELOGGER", false}});
    auto recorder = std::make_shared<test::RecordingChatDelegate>();
    client->addDelegate(recorder);
    // Keeps the recorder alive as long as the fixture, whatever kind of reference the client
    // holds.
    recorders.push_back(recorder);
    if (events) *events = recorder;
    client->asyncLogin(user, user, [](const auto&, const auto&) {});
    env.runUntilIdle();
    return client;
  }

  // Must stay the first member: hub takes its folder from env.root(), and env has to be destroyed
  // after the hub and clients.
  test::UiEnvironment env;
  std::shared_ptr<kits::ChatHub> hub = kits::ChatHub::create(env.root() / "hub");
  std::vector<std::shared_ptr<test::RecordingChatDelegate>> recorders;
  std::shared_ptr<test::RecordingChatDelegate> peerEvents;
  std::shared_ptr<kits::LocalChatClient> me;
  std::shared_ptr<kits::LocalChatClient> peer;
};
