/*
 * Supplies the shared banner page with one product's header data and scan target, both read from
 * the same webproducts::verbo() record, and sets the back item and title each time the page
 * appears.
 */
#include "studyfeed/products/ZQVVerboViewController.h"

#include "studyfeed/products/WebProducts.h"

void ZQVVerboViewController::viewWillAppear(bool animated) {
  ZQVStudyBannerViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
}

void ZQVVerboViewController::setShowData() {
  const WebProduct product = webproducts::verbo();
  setProduct(product.image, product.title, product.colour, product.ring, product.intro);
}

void ZQVVerboViewController::scanStudyClick() {
  const WebProduct product = webproducts::verbo();
  openScanPage(product.scanPageType, product.homeworkType);
}
