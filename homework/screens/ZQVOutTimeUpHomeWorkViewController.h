/*
 * Adapts the shared history list to overdue homework purely through overrides: texts, state
 * number, date field, page request, merging and cell drawing.
 */
#pragma once
#include "homework/screens/HistoryHomeworkListController.h"

// "过期未完成": the child's homework whose deadline passed, by day of the deadline ("/001/12/2").
class ZQVOutTimeUpHomeWorkViewController : public HistoryHomeworkListController {
 protected:
  int screenState() const override { return 2; }
  const char* ownTitle() const override { return "已过期作业"; }
  const char* emptyText() const override { return "没有过期作业"; }
  // Returns a reference into the homework itself, so it is valid only as long as that model lives.
  const std::string& timeOf(const ZQVChildUpHomeWorkModel& homework) const override { return homework.endTime; }
  void request(ZQVLearningGardenManager::PageBlock block, const std::string& lastTime) override;
  HomeworkRows insert(const HomeworkRows& rows, const std::vector<HomeWorkPtr>& list) const override;
  void fillCell(ZQVHistoryHomeworkListTableViewCell& cell, const ZQVChildUpHomeWorkModel& homework) const override;
};
