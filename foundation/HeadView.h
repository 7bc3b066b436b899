#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/Image.h"
#include "ui/View.h"

// A person's circular avatar, or for a group a square of small circular member avatars (tagged
// 1, 2, 3 … in list order), laid out for a 50-point design.
class HeadView : public ui::View {
 public:
  explicit HeadView(const ui::Rect& frame = {});

  void setDefaultHeadImage(ui::ImagePtr image) { defaultHeadImage_ = std::move(image); }
  const ui::ImagePtr& defaultHeadImage() const { return defaultHeadImage_; }
  // Rebuilds the view: no address or one gives one circle, more give the group layout.
  void reloadHeads(const std::vector<std::string>& heads);

  void drawWithImage(const std::vector<std::string>& heads);
  void drawWithImages(const std::vector<std::string>& heads);
  void drawWithCount(std::int64_t count, float radius, float width, float height, ui::Point center,
                     const std::vector<std::string>& images);
  void removeAllSubviews();

  double viewWidth() const { return viewWidth_; }
  double viewHeight() const { return viewHeight_; }
  const char* className() const override { return "HeadView"; }

 private:
  double viewWidth_ = 0;
  double viewHeight_ = 0;
  ui::ImagePtr defaultHeadImage_;
};
