#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accounts/AccountsHooks.h"
#include "accounts/ZQVUserInfoDB.h"
#include "accounts/ZQVUserInformation.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "studyfeed/parentschool/ZQVDiscoveryManager.h"
#include "support/core/Environment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "tools/service/FakeService.h"

// The accounts code on its own: a fresh sandbox and clock, the fake service as the API host, the
// user-info table made, nobody signed in, and the app shell's hooks counted instead of run.
class AccountsFixture : public ::testing::Test {
 protected:
  AccountsFixture() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    started = service.start();
    sys::Config::set("apiHost", service.host());
    for (const char* path : {"/04/2", "/001/01/1", "/001/01/2", "/001/04/10", "/001/02/1"}) {
      service.reply(path, fake::Reply::result(1, ""));
    }
    setServerHooks({});
    ZQVUserInformation::resetShared();
    ZQVUserInformation::registerServerHooks();
    AccountsHooks hooks;
    hooks.imKitLogin = [this] { ++imLogins; };
    hooks.queNotification = [this] { ++noticeFetches; };
    // The follow-ups the app runs in the folders above (the group list, the discovery count).
    hooks.signInFollowUps = [] {
      ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
      ZQVDiscoveryManager::discoveryStatistical();
    };
    setAccountsHooks(std::move(hooks));
    ZQVUserInfoDB::create();
    hub = kits::ChatHub::create(env.root() / "hub");
    chat = kits::LocalChatClient::create(hub);
    kits::ChatClient::setSharedInstance(chat);
    observer = std::make_shared<int>(0);
    sys::NotificationCenter::defaultCenter().addObserver(
        observer, "", [this](const sys::Notification& n) { posted.push_back(n.name()); });
  }
  ~AccountsFixture() override {
    env.runUntilIdle();
    ZQVUserInformation::resetShared();
    setServerHooks({});
    setAccountsHooks({});
    kits::ChatClient::setSharedInstance(nullptr);
    net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  static sys::Json reply(const sys::Json& data) { return {{"result", 1}, {"msg", ""}, {"data", data}}; }
  std::vector<std::string> postedEndingIn(const std::string& suffix) const {
    std::vector<std::string> out;
    for (const auto& name : posted) {
      if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(name);
    }
    return out;
  }

  test::Environment env;
  fake::FakeService service;
  bool started = false;
  std::shared_ptr<kits::ChatHub> hub;
  std::shared_ptr<kits::LocalChatClient> chat;
  std::shared_ptr<const void> observer;
  std::vector<std::string> posted;
  int imLogins = 0;
  int noticeFetches = 0;
};
