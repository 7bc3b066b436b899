/*
 * Plugs one product record into the shared banner page: setShowData supplies what the header
 * shows, and scanStudyClick answers the header's round button.
 */
#include "studyfeed/products/ZQVProbeworksViewController.h"

#include "studyfeed/products/WebProducts.h"

void ZQVProbeworksViewController::viewWillAppear(bool animated) {
  ZQVStudyBannerViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
}

void ZQVProbeworksViewController::setShowData() {
  // The base viewDidLoad calls this before it builds the header from these values.
  const WebProduct product = webproducts::probeworks();
  setProduct(product.image, product.title, product.colour, product.ring, product.intro);
}

void ZQVProbeworksViewController::scanStudyClick() {
  const WebProduct product = webproducts::probeworks();
  openScanPage(product.scanPageType, product.homeworkType);
}
