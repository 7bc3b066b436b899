// Paging through 1,000 URL pictures in the photo browser against paging through 100: the browser
// keeps only the pages around the current one and the pictures of the current photo and its
// neighbours, so the most memory it holds while paging must not grow with the number of pictures
// (target: the 1,000-picture run holds at most 1.25x what the 100-picture run holds).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "foundation/photobrowser/LumoZoomingScrollView.h"
#include "net/ImageLoader.h"
#include "support/ui/UiEnvironment.h"
#include "tools/service/FakeService.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {

long heapInUse() { return static_cast<long>(mallinfo2().uordblks); }

class UrlSource : public LumoPhotoBrowserDelegate {
 public:
  explicit UrlSource(std::vector<std::string> urls) : urls_(std::move(urls)) {}
  std::optional<std::size_t> numberOfPhotosInPhotoBrowser(LumoPhotoBrowser&) override { return urls_.size(); }
  // A new photo each time the browser asks, as a chat's message reader makes them.
  std::optional<LumoPhotoPtr> photoBrowserPhotoAtIndex(LumoPhotoBrowser&, std::size_t index) override {
    return LumoPhoto::photoWithURL(urls_[index]);
  }

 private:
  std::vector<std::string> urls_;
};

struct Held {
  long heap = 0;          // most heap held while paging, bytes
  std::size_t pages = 0;  // most pages alive (shown and idle)
  std::size_t photos = 0; // most photos cached
  std::size_t pictures = 0;  // most photos holding a picture
};

// Opens a browser on `count` URL pictures and pages through every one of them.
Held pageThrough(test::UiEnvironment& env, fake::FakeService& service, std::size_t count) {
  const std::string base = service.url();
  std::vector<std::string> urls;
  for (std::size_t i = 0; i < count; ++i) urls.push_back(base + "/p/" + std::to_string(i) + ".png");
  net::ImageLoader::shared().clearMemory();
  const long before = heapInUse();
  Held held;
  {
    auto source = std::make_shared<UrlSource>(urls);
    auto browser = LumoPhotoBrowser::createWithDelegate(source);
    auto nav = std::make_shared<ui::NavigationController>(browser);
    auto host = std::make_shared<ui::ViewController>();
    env.show(host);
    browser->reloadData();
    host->presentViewController(nav, false);
    env.runUntilIdle();
    for (std::size_t i = 0; i < count; ++i) {
      browser->jumpToPageAtIndex(i, false);
      env.runUntilIdle();
      service.clearLog();  // the service's log of requests is not the browser's memory
      held.heap = std::max(held.heap, heapInUse() - before);
      held.pages = std::max(held.pages, browser->visiblePages().size() + browser->recycledPages().size());
      held.photos = std::max(held.photos, browser->cachedPhotoCount());
      std::size_t pictures = 0;
      for (std::size_t j = (i > 2 ? i - 2 : 0); j < std::min(count, i + 3); ++j) {
        auto photo = browser->photoAtIndex(j);
        if (photo && photo->underlyingImage()) ++pictures;
      }
      held.pictures = std::max(held.pictures, pictures);
    }
    host->dismissViewController(false);
    env.runUntilIdle();
  }
  return held;
}

void report() {
  test::UiEnvironment env(sys::DeviceProfile::iPhone5());
  fake::FakeService service;
  if (!service.start()) {
    std::printf("photo browser: the fake service did not start: %s\n", service.startError().c_str());
    return;
  }
  // Every picture is served before measuring, so the service's own copies are not counted.
  auto png = ui::Image::withColor(ui::Color::rgb255(40, 120, 200), {320, 480})->pngData();
  std::string bytes(png.begin(), png.end());
  for (int i = 0; i < 1000; ++i) service.serveFile("/p/" + std::to_string(i) + ".png", bytes);
  // The loader's memory cache of encoded pictures has its own bound; keep it below what 100 pictures
  // fill, so both runs hold it full and the difference is the browser's.
  net::ImageLoader::shared().setMemoryLimit(bytes.size() * 50);
  std::printf("photo browser: each picture %zu bytes encoded, %d KiB decoded; loader memory cache %zu KiB\n",
              bytes.size(), 320 * 480 * 4 / 1024, bytes.size() * 50 / 1024);

  pageThrough(env, service, 20);  // one-time allocations (fonts, pictures, caches) out of the way
  Held small = pageThrough(env, service, 100);
  Held large = pageThrough(env, service, 1000);
  std::printf("photo browser: most held while paging: 100 pictures %ld KiB (%zu pages, %zu photos, %zu pictures), "
              "1,000 pictures %ld KiB (%zu pages, %zu photos, %zu pictures)\n",
              small.heap / 1024, small.pages, small.photos, small.pictures, large.heap / 1024, large.pages,
              large.photos, large.pictures);
  if (small.heap <= 0) {
    std::printf("photo browser: this allocator does not report the heap in use (a sanitizer build?)\n");
    return;
  }
  double ratio = double(large.heap) / double(small.heap);
  std::printf("photo browser: peak memory paging 1,000 URL pictures vs 100: %.2fx (target <= 1.25x)\n", ratio);
}

void BM_PhotoBrowserPaging(benchmark::State& state) {
  static bool reported = false;
  if (!reported) {
    reported = true;
    report();
  }
  for (auto _ : state) benchmark::DoNotOptimize(reported);
}
BENCHMARK(BM_PhotoBrowserPaging)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
