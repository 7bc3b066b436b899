/*
 * Runs the homework list calls against a service that serves the demo folder and checks that its
 * data suits the moment of the run. The base fixture has already pointed apiHost at its own
 * service, so the constructor here sets it again to the demo one before a request is made.
 * Callbacks only collect lists and page sizes, and the checks begin once env.runUntilIdle() has
 * let the replies arrive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

#include "HomeworkFixture.h"
#include "homework/ZQVChildHomeWorkStatisticalModel.h"
#include "homework/ZQVLearningGardenManager.h"
#include "net/HttpEngine.h"

using sys::Json;

// The demo data set as the demo service serves it: deadlines placed around the time of the run,
// and the second child's and later pages' replies chosen by their parameters.
class HomeworkDemo : public HomeworkDataFixture {
 protected:
  HomeworkDemo() {
    fake::FakeService::Options options;
    options.demoFolder = test::Environment::sourceDir() / "tools" / "demo";
    demo = std::make_unique<fake::FakeService>(options);
    demoStarted = demo->start();
    sys::Config::set("apiHost", demo->host());
  }
  // This body runs before the members are destroyed, so idle connections are closed while the demo
  // service still exists.
  ~HomeworkDemo() override { net::HttpEngine::closeIdleConnections(); }
  std::unique_ptr<fake::FakeService> demo;
  bool demoStarted = false;
};

TEST_F(HomeworkDemo, EachChildHasHomeworkDueAroundNowAndHistoryPagesOfTenAndTwo) {
  ASSERT_TRUE(demoStarted) << demo->startError();
  std::map<std::string, std::vector<HomeWorkPtr>> lists;
  for (const char* child : {"30001", "30002"})
    ZQVLearningGardenManager::LGChildUnFinishedHomeWorkListBlock([&, child](const auto& list, const auto&) { if (list) lists[child] = *list; },
                                                child);
  std::vector<std::size_t> pages;
  ZQVLearningGardenManager::LGChildFinishedHomeWorkListBlock(
      [&](const auto& list, const auto&, const auto&) { pages.push_back(list ? list->size() : 0); }, "", "30001");
  ZQVLearningGardenManager::LGChildFinishedHomeWorkListBlock(
      [&](const auto& list, const auto&, const auto&) { pages.push_back(list ? list->size() : 0); }, "2026-01-01 00:00:00",
      "30001");
  env.runUntilIdle();
  ASSERT_EQ(lists["30001"].size(), 8u);
  ASSERT_EQ(lists["30002"].size(), 6u);
  EXPECT_NE(lists["30001"][0]->homeworkName, lists["30002"][0]->homeworkName) << "the variant file for the second child";
  std::set<std::string> types;
  int dueSoon = 0;
  const std::time_t now = std::time(nullptr);
  for (const auto& homework : lists["30001"]) {
    types.insert(homework->homeworkType);
    EXPECT_EQ(homework->endTime.size(), 19u) << "placeholders are replaced";
    std::tm tm{};
    ASSERT_TRUE(strptime(homework->endTime.c_str(), "%Y-%m-%d %H:%M:%S", &tm));
    // A negative value lets mktime work out daylight saving for that date; the zero from the
    // initialiser would deny it and could shift the deadline by an hour.
    tm.tm_isdst = -1;
    const double left = std::difftime(std::mktime(&tm), now);
    EXPECT_GT(left, 0);
    if (left < 3 * 3600) ++dueSoon;
  }
  EXPECT_EQ(types, (std::set<std::string>{"1", "2", "3", "4", "99"}));
  EXPECT_EQ(dueSoon, 2);
  // Sorted so that the check does not depend on which page is answered first.
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(pages, (std::vector<std::size_t>{2, 10}));
}
