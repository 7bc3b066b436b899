#include "children/screens/ZQVAddChildViewController.h"

void ZQVAddChildViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("绑定孩子");
  setNavBarBackItem();
}
