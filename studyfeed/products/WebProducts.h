#pragma once
// The service's learning products as their pages show them; module type, product number, scan
// page type and homework type name one product together.
#include "ui/Color.h"

struct WebProduct {
  const char* moduleType;
  int productNumber;
  const char* title;
  const char* image;
  ui::Color colour;
  ui::Color ring;
  const char* intro;
  int scanPageType;
  const char* homeworkType;
};

namespace webproducts {
WebProduct skybridge();
WebProduct verbo();
WebProduct numbrook();
WebProduct probeworks();
WebProduct storyGala();
}  // namespace webproducts
