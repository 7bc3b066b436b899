#include "children/screens/ZQVBingDingChildListViewController.h"

void ZQVBingDingChildListViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("孩子信息");
  if (pageType_ == 1) {
    gestureRecognizerWithClose();
  } else {
    setNavBarBackItem();
  }
}
