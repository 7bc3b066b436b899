#pragma once
#include "spoken/screens/ZQVSpokenHomeworkReadWordViewController.h"

// A unit's words or sentences (or a word group) already recorded, with their grades, per-item
// playback and re-recording, in the section's look; "连续跟读" reads them again on the section's
// reading screens. Leaving posts "HAVE_DONE_READ".
class ZQVVerboReadWordViewController : public ZQVSpokenHomeworkReadWordViewController {
 public:
  ZQVVerboReadWordViewController();

  void viewDidLoad() override;
  void leftBackNavBar() override;
  void linkReadClick() override;
  virtual void topViewShowSubView();
  virtual void topViewTitle();

 protected:
  void createBgImageView() override;
  void createContinuousReadButton() override;
};
