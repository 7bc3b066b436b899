#pragma once
#include <memory>

#include "homework/ZQVChildUpHomeWorkModel.h"

class ZQVUserInfoModel;

// What an opener hands every homework detail screen: the screen state (0 unfinished, 1 finished,
// 2 expired; not the record's type), the homework and the child.
class HomeworkDetailsFields {
 public:
  int homeworkType() const { return homeworkType_; }
  void setHomeworkType(int state) { homeworkType_ = state; }
  const HomeWorkPtr& homeModel() const { return homeModel_; }
  void setHomeModel(HomeWorkPtr homework) { homeModel_ = std::move(homework); }
  const std::shared_ptr<ZQVUserInfoModel>& studentModel() const { return studentModel_; }
  void setStudentModel(std::shared_ptr<ZQVUserInfoModel> child) { studentModel_ = std::move(child); }

 protected:
  int homeworkType_ = 0;
  HomeWorkPtr homeModel_;
  std::shared_ptr<ZQVUserInfoModel> studentModel_;
};
