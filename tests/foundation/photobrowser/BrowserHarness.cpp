/*
 * Presents a photo browser over a host screen and swipes it with simulated touches, running the
 * loop until the results have arrived.
 */
#include "BrowserHarness.h"

#include "ui/Image.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

BrowserFixture::BrowserFixture() {
  host = std::make_shared<ui::ViewController>();
  env.show(host);
}

std::shared_ptr<ui::NavigationController> BrowserFixture::open(const std::shared_ptr<LumoPhotoBrowser>& browser,
                                                               bool reload) {
  auto nav = std::make_shared<ui::NavigationController>(browser);
  if (reload) browser->reloadData();
  host->presentViewController(nav, false);
  env.runUntilIdle();
  // Layout can start new work, such as loading pictures, so the loop is run again after it.
  env.window().layoutIfNeeded();
  env.runUntilIdle();
  return nav;
}

void BrowserFixture::flick(LumoPhotoBrowser& browser, bool forward) {
  auto& area = *browser.pagingScrollView();
  area.beginTracking();
  // The content follows the finger, so going forward means dragging left, a negative dx.
  double dx = forward ? -120 : 120;
  area.dragTo({dx / 2, 0});
  env.advance(0.02);
  area.dragTo({dx, 0});
  env.advance(0.02);
  area.endDrag({dx * 5, 0});
  env.advance(1.5);
  env.runUntilIdle();
}

std::vector<LumoPhotoPtr> BrowserFixture::images(std::size_t count, ui::Size size) {
  std::vector<LumoPhotoPtr> out;
  // Shades step evenly: four pictures get 0, 0.25, 0.5 and 0.75.
  for (std::size_t i = 0; i < count; ++i)
    out.push_back(LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::white(i / double(count)), size)));
  return out;
}
