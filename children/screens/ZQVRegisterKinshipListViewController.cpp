#include "children/screens/ZQVRegisterKinshipListViewController.h"

void ZQVRegisterKinshipListViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("选择关系");
  setNavBarBackItem();
}
