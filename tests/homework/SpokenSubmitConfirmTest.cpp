// The spoken homework's "提交作业" asks first; "取消" leaves the details as they stand: the alert
// coming and going is no new appearance of the screen beneath, so nothing is loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HomeworkAppFixture.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "tools/service/SpokenRoute.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

using sys::Json;

class SpokenSubmitConfirm : public HomeworkAppFixture {};

TEST_F(SpokenSubmitConfirm, CancelKeepsTheDetailsWithoutLoadingThemAgain) {
  fake::SpokenRoute::Options spoken;
  spoken.demoFolder = test::Environment::sourceDir() / "tools" / "demo";
  // The route answers the spoken paths from the demo's data and also records hand-ins, which the
  // end of the test reads through submitted().
  auto route = fake::SpokenRoute::install(service(), spoken);
  // The demo's spoken homework 306: everything read, not handed in yet.
  lists["30001"] = Json::array({homework("306", "2", 26 * 3600, "Unit 2 口语跟读")});
  openTab(parentWith(Json::array({child("30001", "李小明")})));
  const auto ids = rowIds();
  const auto row = std::find(ids.begin(), ids.end(), "306");
  ASSERT_NE(row, ids.end());
  tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(int(row - ids.begin()), 0));
  app.runUntilIdle();
  app.advance(1);
  app.runUntilIdle();
  auto details = topAs<ZQVSpokenHomeworkDetailsViewController>();
  ASSERT_TRUE(details);
  ASSERT_TRUE(details->bottomButton());
  ASSERT_EQ(details->bottomButton()->currentTitle(), "提交作业");
  // Opening the screen accounts for exactly one load; the same count after the cancel proves that
  // no second one followed.
  ASSERT_EQ(app.requestsTo("/001/14/1").size(), 1u);
  // Holding the record keeps its address from being reused, so the later pointer comparison can
  // match only if the screen still has the very same object.
  const auto record = details->spolenHomeWorkModel();

  app.tap(*details->bottomButton());
  app.advance(1);
  auto confirm = std::dynamic_pointer_cast<ui::AlertController>(details->navigationController()->presentedViewController());
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(app.findByText("提交作业后不能再读，是否提交？"));
  EXPECT_TRUE(details->isVisible()) << "the details stay on screen beneath the alert";
  screenshot("spoken-submit-confirm");
  // The button is found by its visible text, so the tap goes the way a user's would, through the
  // alert on screen.
  app.tap(*app.findByText("取消"));
  app.advance(1);
  app.runUntilIdle();
  EXPECT_FALSE(details->navigationController()->presentedViewController());
  EXPECT_EQ(app.requestsTo("/001/14/1").size(), 1u) << "the details were loaded again";
  EXPECT_FALSE(app.findByText("正在加载......"));
  EXPECT_EQ(details->spolenHomeWorkModel().get(), record.get());
  // The empty list shows that dismissing the alert handed nothing in.
  EXPECT_EQ(route->submitted(), std::vector<std::string>{});
  EXPECT_EQ(top(), details);
  screenshot("spoken-submit-cancelled");
}
