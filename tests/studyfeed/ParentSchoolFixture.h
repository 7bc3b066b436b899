/*
 * Puts the client's process-wide state under a test's control: a local fake service becomes the
 * API host, and the hooks for the session and for sharing lead back into the fixture. The
 * constructor installs these, SetUp stops the test if the service did not start, and the
 * destructor takes them out again. Tests build replies with article, articles and ok, drive a
 * screen, then read what the service and shares recorded.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "net/HttpEngine.h"
#include "net/Reachability.h"
#include "studyfeed/StudyFeedHooks.h"
#include "ui/WebView.h"
#include "server/ServerHooks.h"
#include "support/core/SignedInUser.h"
#include "support/core/Environment.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "tools/service/FakeService.h"

// A signed-in parent (the test may change `user`), a fresh sandbox and clock, and the fake service
// as the API host; sign-outs through the request road are counted.
class ParentSchoolFixture : public ::testing::Test {
 protected:
  ParentSchoolFixture() {
    setServerHooks({user.reader(), user.reader(), [this] { ++signOuts; }});
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    started = service.start();
    // Must follow both the load of the settings and the start of the service, whose running
    // instance supplies the host.
    sys::Config::set("apiHost", service.host());
    net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
    ui::WebEngine::shared().reset();
    StudyFeedHooks hooks;
    hooks.showShareList = [this](const std::string& text, const std::string& title, const std::string& url,
                                 const std::shared_ptr<ZQVShareFinishReceiver>&) -> std::shared_ptr<void> {
      // Records the share instead of showing a sheet, so tests read the texts from shares.
      shares.push_back({text, title, url});
      return nullptr;
    };
    setStudyFeedHooks(std::move(hooks));
  }
  ~ParentSchoolFixture() override {
    // The installed hooks capture this, so they are cleared while the members they use still
    // exist.
    setStudyFeedHooks({});
    ui::WebEngine::shared().reset();
    net::Reachability::setOverride(std::nullopt);
    setServerHooks({});
    net::HttpEngine::closeIdleConnections();
  }
  struct Share {
    std::string text, title, url;
  };
  std::vector<Share> shares;
  // A fatal assertion cannot stop a test from a constructor, so the start result is kept and
  // checked here.
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  // An article object as the service sends one.
  static sys::Json article(long long id, const std::string& title = "", const std::string& typeId = "1") {
    // An empty title is replaced by one made from the id: article(7) has the title "文章7" and the
    // summary "摘要7".
    return {{"contentId", id}, {"title", title.empty() ? "文章" + std::to_string(id) : title},
            {"summary", "摘要" + std::to_string(id)}, {"image", "http://127.0.0.1:1/a.png"}, {"typeId", typeId},
            {"tag", "心理,安全"}, {"viewCount", 12}};
  }
  static sys::Json articles(const std::vector<long long>& ids) {
    sys::Json list = sys::Json::array();
    for (long long id : ids) list.push_back(article(id));
    return {{"result", 1}, {"msg", ""}, {"data", {{"contents", list}}}};
  }
  static sys::Json ok(const sys::Json& data = nullptr) {
    sys::Json reply{{"result", 1}, {"msg", ""}};
    // Without data the key is left out altogether, which differs from sending an empty list.
    if (!data.is_null()) reply["data"] = data;
    return reply;
  }

  // A page of tests/data/web.
  static std::string webFixture(const std::string& name) {
    std::ifstream in(test::Environment::sourceDir() / "tests" / "data" / "web" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The website's address as the settings give it.
  static std::string website() { return sys::Config::string("websiteURL"); }

  test::UiEnvironment env;
  fake::FakeService service;
  bool started = false;
  test::SignedInUser user{std::string("20001")};
  int signOuts = 0;
};
