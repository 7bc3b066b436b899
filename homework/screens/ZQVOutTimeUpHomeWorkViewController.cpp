/*
 * Fills the shared history list with a child's overdue homework: pages are requested for the
 * student's id and a last time, merged into the rows by the manager, and drawn through the cell's
 * showOutTiemCell.
 */
#include "homework/screens/ZQVOutTimeUpHomeWorkViewController.h"

#include "homework/screens/ZQVHistoryHomeworkListTableViewCell.h"

void ZQVOutTimeUpHomeWorkViewController::request(ZQVLearningGardenManager::PageBlock block, const std::string& lastTime) {
  // The block is moved into the request, so it must not be used here afterwards.
  ZQVLearningGardenManager::LGChildOutTimeHomeWorkListBlouk(std::move(block), lastTime, studentUserId());
}

HomeworkRows ZQVOutTimeUpHomeWorkViewController::insert(const HomeworkRows& rows, const std::vector<HomeWorkPtr>& list) const {
  return ZQVLearningGardenManager::homeWorkInsertOutTime(rows, list);
}

void ZQVOutTimeUpHomeWorkViewController::fillCell(ZQVHistoryHomeworkListTableViewCell& cell,
                                                  const ZQVChildUpHomeWorkModel& homework) const {
  cell.showOutTiemCell(homework);
}
