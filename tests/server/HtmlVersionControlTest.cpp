/*
 * Checks the package update control against the fake service: which modules it asks for, how it
 * takes each kind of answer, and what it tells its delegate. A check asks for module "1" first and
 * for module "2" after it, downloading an offered package in between, and then reports to the
 * delegate. A package counts as current when the answer offers nothing, and a current package is
 * not asked for again. The complete flags, the delegate's counters and the service's log are what
 * the tests read once the loop has gone idle.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NetServerFixture.h"
#include "server/BMNetWorkBase.h"
#include "server/ZQVHtmlVersionControl.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"
#include "ui/ViewController.h"

namespace {

using sys::Json;
namespace fs = std::filesystem;

// Counts the control's callbacks, so a test can tell one report from two.
struct RecordingDelegate : ZQVHtmlVersionControlDelegate {
  int noUpdate = 0;
  int errors = 0;
  std::vector<double> progress;
  void noUpDateVersion() override { ++noUpdate; }
  void downLoadError(const sys::Error&) override { ++errors; }
  void downLoadProgressChanged(double f) override { progress.push_back(f); }
};

class HtmlVersionControl : public NetServerFixture {
 protected:
  HtmlVersionControl() {
    control->setDelegate(delegate);
    // The tests expect both complete flags to be down at their start, so this call comes before
    // any check.
    control->comleteValBoolValue();
  }
  // Detaches the delegate before the fixture's members go, so a control that lives on does not
  // report to a finished test.
  ~HtmlVersionControl() override { control->setDelegate({}); }

  // Runs the loop until idle, so requests, downloads and delegate calls are over when it returns.
  void check() {
    control->detectionDiscoveryPage();
    env.runUntilIdle();
  }
  std::vector<std::string> modulesAsked() {
    std::vector<std::string> modules;
    for (const auto& r : service.requestsTo("/01/1/0")) modules.push_back(r.params["module"]);
    return modules;
  }
  // An offer with version 2.0, above the 1.0 that a check sends when no version has been stored.
  static Json offer(const std::string& url, const std::string& package) {
    return {{"result", 1}, {"msg", ""}, {"data", {{"appH5Package", package}, {"appH5Url", url}, {"appH5Version", "2.0"}}}};
  }

  std::shared_ptr<ZQVHtmlVersionControl> control = ZQVHtmlVersionControl::htmlVersionControlSynchronous();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(HtmlVersionControl, AsksForBothPackagesFromVersionOne) {
  // An empty data object offers no package, which is enough for both to count as current.
  service.reply("/01/1/0", Json{{"result", 1}, {"msg", ""}, {"data", Json::object()}});
  check();
  const auto logged = service.requestsTo("/01/1/0");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].params, (Json{{"sysType", "4"}, {"module", "1"}, {"h5version", "1.0"}}));
  EXPECT_EQ(logged[1].params["module"], "2");
  EXPECT_TRUE(control->getBaseComplete());
  EXPECT_TRUE(control->getDiscoveryComplete());
  EXPECT_FALSE(control->getIsDiscoveryDetction());
  // One report for the whole check, although two modules were answered.
  EXPECT_EQ(delegate->noUpdate, 1);
}

TEST_F(HtmlVersionControl, HoldsItsScreenWeakly) {
  auto screen = std::make_shared<ui::ViewController>();
  control->setControllerview(screen);
  EXPECT_EQ(control->controllerview(), screen);
  screen.reset();
  EXPECT_FALSE(control->controllerview());
}

TEST_F(HtmlVersionControl, RefusalWithResultZeroCountsAsCurrent) {
  // The request layer hands result 0 to the error closure; here that refusal still raises both
  // flags.
  service.reply("/01/1/0", Json{{"result", 0}, {"msg", "none"}});
  check();
  EXPECT_TRUE(control->getBaseComplete());
  EXPECT_TRUE(control->getDiscoveryComplete());
}

TEST_F(HtmlVersionControl, TransportFailureLeavesTheFlags) {
  service.reply("/01/1/0", fake::Reply::withStatus(500));
  check();
  // The failed request for module "1" does not stop the one for module "2".
  EXPECT_EQ(modulesAsked(), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(control->getBaseComplete());
  EXPECT_FALSE(control->getDiscoveryComplete());
  EXPECT_EQ(delegate->noUpdate, 1);
}

TEST_F(HtmlVersionControl, OfferedPackageIsDownloadedAfreshEachCheck) {
  service.serveFile("/pkg/base.zip", std::string(3000, 'z'));
  service.handle("/01/1/0", [&](const fake::Request& r) {
    return r.params["module"] == "1" ? fake::Reply::json(offer(service.url() + "/pkg/base.zip", "base-2.zip"))
                                     : fake::Reply::json({{"result", 1}});
  });
  check();
  EXPECT_EQ(modulesAsked(), (std::vector<std::string>{"1", "2"}));  // discovery after the download
  const fs::path file = fs::path(BMNetWorkBase::downLoadFolder()) / "base-2.zip";
  EXPECT_EQ(fs::file_size(file), 3000u);
  control->comleteValBoolValue();
  check();
  const auto downloads = service.requestsTo("/pkg/base.zip");
  ASSERT_EQ(downloads.size(), 2u);
  EXPECT_EQ(downloads[1].header("Range"), "");  // the earlier file was removed first
  EXPECT_FALSE(control->getBaseComplete());     // nothing unpacks, so no version is stored
}

TEST_F(HtmlVersionControl, PackageNameFromTheServerMustBePlain) {
  // The victim lies one level above the download folder, exactly where "../victim.txt" leads. A
  // download removes the earlier file of its name first, so an unchecked name would delete it.
  const fs::path victim = sys::Sandbox::documents() / "victim.txt";
  std::ofstream(victim) << "keep";
  service.serveFile("/pkg/d.zip", "zip");
  service.handle("/01/1/0", [&](const fake::Request& r) {
    return r.params["module"] == "2" ? fake::Reply::json(offer(service.url() + "/pkg/d.zip", "../victim.txt"))
                                     : fake::Reply::json({{"result", 1}});
  });
  check();
  EXPECT_TRUE(fs::exists(victim));
  EXPECT_TRUE(service.requestsTo("/pkg/d.zip").empty());
  EXPECT_EQ(delegate->errors, 1);
  EXPECT_FALSE(control->getIsDiscoveryDetction());
}

TEST_F(HtmlVersionControl, NothingToCheckWhenBothAreCurrent) {
  service.reply("/01/1/0", Json{{"result", 1}});
  check();
  // The first check made both packages current; clearing the log and the counter leaves only the
  // second check to be judged.
  service.clearLog();
  delegate->noUpdate = 0;
  check();
  EXPECT_TRUE(service.requestsTo("/01/1/0").empty());
  EXPECT_FALSE(control->getIsDiscoveryDetction());
  EXPECT_EQ(delegate->noUpdate, 1);
}

}  // namespace
