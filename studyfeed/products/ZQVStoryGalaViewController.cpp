/*
 * Gives the shared banner page its data for one product; the base class does the layout, the
 * loading and the event list.
 */
#include "studyfeed/products/ZQVStoryGalaViewController.h"

#include "studyfeed/products/WebProducts.h"

void ZQVStoryGalaViewController::viewWillAppear(bool animated) {
  ZQVStudyBannerViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
}

void ZQVStoryGalaViewController::setShowData() {
  const WebProduct product = webproducts::storyGala();
  setProduct(product.image, product.title, product.colour, product.ring, product.intro);
}

void ZQVStoryGalaViewController::scanStudyClick() {
  const WebProduct product = webproducts::storyGala();
  // Reached from the header's round button through the base page's tap action.
  openScanPage(product.scanPageType, product.homeworkType);
}
