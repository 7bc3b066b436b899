/*
 * Adapts the shared banner page to one product by overriding its two hooks, one for the display
 * data and one for the scan button.
 */
#include "studyfeed/products/ZQVSkybridgeClassViewController.h"

#include "studyfeed/products/WebProducts.h"

void ZQVSkybridgeClassViewController::viewWillAppear(bool animated) {
  ZQVStudyBannerViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
}

void ZQVSkybridgeClassViewController::setShowData() {
  const WebProduct product = webproducts::skybridge();
  // These values must be stored before the header is built, which the base viewDidLoad ensures.
  setProduct(product.image, product.title, product.colour, product.ring, product.intro);
}

void ZQVSkybridgeClassViewController::scanStudyClick() {
  const WebProduct product = webproducts::skybridge();
  openScanPage(product.scanPageType, product.homeworkType);
}
