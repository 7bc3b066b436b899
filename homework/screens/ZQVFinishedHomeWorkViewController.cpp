/*
 * Supplies the finished list's own steps to the shared list controller: fetching a page for
 * studentUserId(), merging it into the rows already held, and drawing a row.
 */
#include "homework/screens/ZQVFinishedHomeWorkViewController.h"

#include "homework/screens/ZQVHistoryHomeworkListTableViewCell.h"

void ZQVFinishedHomeWorkViewController::request(ZQVLearningGardenManager::PageBlock block, const std::string& lastTime) {
  ZQVLearningGardenManager::LGChildFinishedHomeWorkListBlock(std::move(block), lastTime, studentUserId());
}

HomeworkRows ZQVFinishedHomeWorkViewController::insert(const HomeworkRows& rows, const std::vector<HomeWorkPtr>& list) const {
  return ZQVLearningGardenManager::homeWorkInsertTime(rows, list);
}

void ZQVFinishedHomeWorkViewController::fillCell(ZQVHistoryHomeworkListTableViewCell& cell,
                                                 const ZQVChildUpHomeWorkModel& homework) const {
  cell.showCell(homework);
}

// The screen is its own delegate, so a successful hand-in arrives at
// sumbitLineDownHomeWorkSuccessful on this same object.
std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> ZQVFinishedHomeWorkViewController::offlineDelegate() {
  return self<ZQVFinishedHomeWorkViewController>();
}
