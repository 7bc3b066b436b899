#include "classes/screens/ZQVAddClassViewController.h"

void ZQVAddClassViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("加入班级");
  setNavBarBackItem();
}
