#pragma once
#include "readalong/ZQVSpokenHomeworkDialogBrowseViewController.h"

// A dialogue the child has read, with its grades, in the section's look ("Dialog n"); "再练一练" reads
// it again on the section's dialogue reading screen.
class ZQVVerboDialogBrowseViewController : public ZQVSpokenHomeworkDialogBrowseViewController {
 public:
  ZQVVerboDialogBrowseViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void showDownLoadView() override;
  void showDownLoadErrView() override;
  void botButtonClick() override;
  virtual void topViewShowSubView();
  virtual void topViewTitle();
};
