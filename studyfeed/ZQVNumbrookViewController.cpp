/*
 * Sets the page's fixed title and back item on each appearance.
 */
#include "studyfeed/ZQVNumbrookViewController.h"

void ZQVNumbrookViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setNavBarBackItem();
}
