#include "studyfeed/parentschool/ZQVSchoolBar.h"

#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Image.h"

ZQVSchoolBar ZQVSchoolBar::make(long tag) {
  auto connection = ui::Image::named("news_detail_connection");
  auto share = ui::Image::named("news_detail_share");
  const double a = connection ? connection->size().width : 25;
  const double b = share ? share->size().width : 25;
  ZQVSchoolBar bar;
  bar.favouriteWidth = a;
  bar.area = std::make_shared<ui::Button>(ui::Rect(sys::Device::screenWidth() - (a + b + 25), 0, a + b + 15, 44));
  bar.area->setTag(tag);
  bar.area->setBackgroundColor(ui::Color::clear());
  bar.share = std::make_shared<ui::Button>(ui::Rect(a + 15, 0, b, 44));
  bar.share->setImage(share, ui::ControlState::Normal);
  bar.share->setImage(share, ui::ControlState::Highlighted);
  bar.area->addSubview(bar.share);
  return bar;
}
