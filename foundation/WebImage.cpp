#include "foundation/WebImage.h"

#include <vector>

#include "net/ImageLoader.h"
#include "sys/Device.h"
#include "ui/ImageView.h"

namespace {
bool isWebAddress(const std::string& url) {
  auto lower = url.substr(0, 5);
  for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower.rfind("http:", 0) == 0 || lower.rfind("https", 0) == 0;
}
}  // namespace

void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder) {
  if (!view) return;
  net::ImageLoader::shared().cancelTarget(view.get());
  view->setImage(placeholder);
  if (url.empty()) return;
  if (!isWebAddress(url)) {
    if (auto image = ui::Image::withContentsOfFile(url)) view->setImage(image);
    return;
  }
  std::weak_ptr<ui::ImageView> weak = view;
  net::ImageLoader::shared().load(
      url,
      [weak](std::shared_ptr<const std::string> bytes, const std::optional<sys::Error>& error, bool) {
        auto target = weak.lock();
        if (!target || !bytes || error) return;
        std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
        if (auto image = ui::Image::withData(data, sys::Device::scale())) target->setImage(image);
      },
      {}, view.get());
}
