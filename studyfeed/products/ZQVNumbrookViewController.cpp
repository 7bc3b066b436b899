/*
 * Feeds one product record to the shared banner page, which asks for the texts and colours while
 * it loads and for the scan values on a tap.
 */
#include "studyfeed/products/ZQVNumbrookViewController.h"

#include "studyfeed/products/WebProducts.h"

void ZQVNumbrookViewController::viewWillAppear(bool animated) {
  ZQVStudyBannerViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
}

void ZQVNumbrookViewController::setShowData() {
  const WebProduct product = webproducts::numbrook();
  // Runs before the base page builds its header.
  setProduct(product.image, product.title, product.colour, product.ring, product.intro);
}

void ZQVNumbrookViewController::scanStudyClick() {
  const WebProduct product = webproducts::numbrook();
  openScanPage(product.scanPageType, product.homeworkType);
}
