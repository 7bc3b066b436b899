#include "children/screens/ZQVChildInformationViewController.h"

void ZQVChildInformationViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("我的孩子详情");
  setNavBarBackItem();
}
