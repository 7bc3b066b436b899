/*
 * Fills a picture view from an address in two variants, one that also reads file paths and one for
 * server data that does not. Both first cancel the view's earlier load and show the placeholder,
 * then start a load tagged with the view's pointer, which is what a later call cancels by.
 */
#include "foundation/WebImage.h"

#include <vector>

#include "net/ImageLoader.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/UrlScheme.h"
#include "ui/ImageView.h"

void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder) {
  if (!view) return;
  // Cancelling comes first so that an older, slower load cannot replace the picture of this newer
  // call, as when a list row is reused.
  net::ImageLoader::shared().cancelTarget(view.get());
  view->setImage(placeholder);
  if (url.empty()) return;
  if (!sys::isWebAddress(url)) {
    if (auto image = ui::Image::withContentsOfFile(url)) view->setImage(image);
    return;
  }
  // The load must not keep the view alive; if it is gone when the bytes arrive, they are dropped.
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

void setImageWithServerURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder,
                           std::function<void(ui::ImagePtr)> completion) {
  // With no view, the call ends here and the completion is not run.
  if (!view) return;
  net::ImageLoader::shared().cancelTarget(view.get());
  view->setImage(placeholder);
  if (!sys::isWebAddress(url)) {
    // Posted instead of called directly, so the caller's code is not re-entered before this
    // function returns.
    if (completion) sys::MainLoop::shared().post([completion] { completion(nullptr); });
    return;
  }
  std::weak_ptr<ui::ImageView> weak = view;
  net::ImageLoader::shared().load(
      url,
      [weak, completion](std::shared_ptr<const std::string> bytes, const std::optional<sys::Error>& error, bool) {
        ui::ImagePtr image;
        if (bytes && !error) {
          std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
          image = ui::Image::withData(data, sys::Device::scale());
        }
        auto target = weak.lock();
        if (target && image) target->setImage(image);
        // Runs even when the view has gone, and with null when the load failed or the bytes did
        // not decode.
        if (completion) completion(image);
      },
      {}, view.get());
}
