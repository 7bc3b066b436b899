/*
 * Fills in the hooks through which the shared list controller gets its title, empty text, time
 * field, pages and rows, and adds the hand-in callback.
 */
#pragma once
#include "homework/screens/HistoryHomeworkListController.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"

// "已完成作业": the child's finished homework by day of completion ("/001/12/3"). An offline
// homework handed in again from here reloads the list.
class ZQVFinishedHomeWorkViewController : public HistoryHomeworkListController,
                                          public ZQVLineDownHomeWorkDetailsViewControllerDelegate {
 public:
  // Goes through the controller's own loading call, so no row is patched here by hand.
  void sumbitLineDownHomeWorkSuccessful() override { loadHomeWorkList(); }

 protected:
  int screenState() const override { return 1; }
  const char* ownTitle() const override { return "已完成作业"; }
  const char* emptyText() const override { return "没有已完成作业"; }
  // Returns a reference into the homework itself, valid only while that homework lives and its
  // completeTime is unchanged.
  const std::string& timeOf(const ZQVChildUpHomeWorkModel& homework) const override { return homework.completeTime; }
  void request(ZQVLearningGardenManager::PageBlock block, const std::string& lastTime) override;
  HomeworkRows insert(const HomeworkRows& rows, const std::vector<HomeWorkPtr>& list) const override;
  void fillCell(ZQVHistoryHomeworkListTableViewCell& cell, const ZQVChildUpHomeWorkModel& homework) const override;
  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> offlineDelegate() override;
};
