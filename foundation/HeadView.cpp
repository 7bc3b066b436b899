/*
 * Draws one avatar or a group of them as circular image views. reloadHeads() empties the view,
 * then picks the single or the group form; both end in drawWithCount(), which places each circle
 * by the number of heads. Sizes come from the frame given at construction, so a later resize
 * doesn't alter the layout.
 */
#include "foundation/HeadView.h"

#include <cmath>

#include "foundation/WebImage.h"
#include "ui/ImageView.h"

HeadView::HeadView(const ui::Rect& frame) : ui::View(frame), viewWidth_(frame.width()), viewHeight_(frame.height()) {
  setBackgroundColor(ui::Color::clear());
  setClipsToBounds(true);
}

void HeadView::removeAllSubviews() {
  // Iterates over a copy, since removing a subview changes the list being walked.
  auto subviews = this->subviews();
  for (auto& v : subviews) v->removeFromSuperview();
}

void HeadView::reloadHeads(const std::vector<std::string>& heads) {
  removeAllSubviews();
  if (heads.size() <= 1)
    drawWithImage(heads.empty() ? std::vector<std::string>{""} : heads);
  else
    drawWithImages(heads);
}

void HeadView::drawWithImage(const std::vector<std::string>& heads) {
  setCornerRadius(viewHeight_ / 2);
  drawWithCount(1, float(viewWidth_ * 15 / 50), float(viewWidth_), float(viewHeight_), {25, 29}, heads);
}

void HeadView::drawWithImages(const std::vector<std::string>& heads) {
  setCornerRadius(0);
  drawWithCount(std::int64_t(heads.size()), float(viewWidth_ * 14 / 50), float(viewWidth_ * 20 / 50),
                float(viewHeight_ * 20 / 50), {25, 26}, heads);
}

void HeadView::drawWithCount(std::int64_t n, float radius, float width, float height, ui::Point center,
                             const std::vector<std::string>& images) {
  if (n <= 0) return;
  double W = viewWidth_, H = viewHeight_, gw = W / 50, gh = H / 50, r = radius;
  for (std::int64_t i = 0; i < n && i < std::int64_t(images.size()); ++i) {
    auto existing = std::dynamic_pointer_cast<ui::ImageView>(viewWithTag(long(i) + 1));
    auto image = existing ? existing : std::make_shared<ui::ImageView>(ui::Rect(0, 0, width, height));
    image->setTag(long(i) + 1);
    auto ring = [&](double cx, double cy) {
      // Spreads the centres evenly, clockwise from the top. For n = 3 in a 50 by 50 view the
      // radius is 14 about (25, 29), so the first centre is (25, 15) and its 20-wide circle starts
      // at (15, 5).
      double a = 2 * M_PI * double(i) / double(n);
      return ui::Point{cx + r * std::sin(a), cy - r * std::cos(a)};
    };
    ui::Rect f(0, 0, width, height);
    if (n == 1) {
      // at the origin
    } else if (n == 2) {
      // Sets the pair on a diagonal: in a 50 by 50 view the origins are (7.5, 7.5) and about
      // (22.5, 24.2).
      f.origin = {7.5 * gw + double(i % 2) * (H / 4 + 2.5 * gw), 7.5 * gh + double(i) * H / 3};
    } else if (n == 4) {
      f.origin = {2.5 * gw + double(i % 2) * W / 2, 2.5 * gh + double(i / 2) * H / 2};
    } else {
      // The center argument counts only for seven or more heads; 3, 5 and 6 use their own centres.
      ui::Point c = n == 3   ? ring(W / 2, H / 2 + 4 * gh)
                    : n == 5 ? ring(W / 2, H / 2 + gh)
                    : n == 6 ? ring(W / 2, H / 2 - gh / 2)
                             : ring(center.x, center.y);
      f.origin = {c.x - width / 2.0, c.y - height / 2.0};
    }
    image->setFrame(f);
    image->setCornerRadius(height / 2.0);
    setImageWithURL(image, images[std::size_t(i)], defaultHeadImage_);
    image->setBackgroundColor(ui::Color::clear());
    image->setClipsToBounds(true);
    addSubview(image);
  }
}
