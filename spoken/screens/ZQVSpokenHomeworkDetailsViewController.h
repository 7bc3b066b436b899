#pragma once
#include <memory>

#include "foundation/BaseTableViewController.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "homework/screens/HomeworkDetailsFields.h"

class ZQVUserInfoModel;
class ZQVHomeworkDetailsHeadView;
class ZQVLineDownHomeWorkDetailsViewControllerDelegate;

// The spoken homework's "作业详情" screen. For now it shows the homework's header (no grade yet);
// starting, reviewing and handing in the reading follow with the spoken-homework screens.
class ZQVSpokenHomeworkDetailsViewController : public BaseTableViewController, public HomeworkDetailsFields {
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
