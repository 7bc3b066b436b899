#pragma once
#include <memory>

#include "foundation/BaseTableViewController.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "homework/screens/HomeworkDetailsFields.h"

class ZQVUserInfoModel;
class ZQVHomeworkDetailsHeadView;

// Told by the offline and spoken detail screens after a homework was handed in, just before they pop.
class ZQVLineDownHomeWorkDetailsViewControllerDelegate {
 public:
  virtual ~ZQVLineDownHomeWorkDetailsViewControllerDelegate() = default;
  virtual void sumbitLineDownHomeWorkSuccessful() {}
};

// The offline homework's "作业详情" screen. For now it shows the homework's header; the teacher's
// part, the child's answer and the hand-in follow with the offline-homework screens.
class ZQVLineDownHomeWorkDetailsViewController : public BaseTableViewController, public HomeworkDetailsFields {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ZQVHomeworkDetailsHeadView>& headView() const { return headView_; }

 private:
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> delegate_;
  std::shared_ptr<ZQVHomeworkDetailsHeadView> headView_;
};
