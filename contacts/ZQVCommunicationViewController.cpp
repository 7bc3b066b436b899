#include "contacts/ZQVCommunicationViewController.h"

void ZQVCommunicationViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
}
