// vavo-foundation-samples: the shared screen base and widgets, in a desktop window or as screenshots.
//
//   vavo-foundation-samples [--device iphone6] [--sample base|list|empty|prompt|tabs|forms|avatars]
//                           [--screenshot out.png] [--scale 2]
//
// Without --sample it opens the list of samples. With no display (or with --screenshot) it writes
// the picture and exits.
#include <cstdio>
#include <filesystem>
#include <string>

#include "FoundationSamples.h"
#include "render/DesktopWindow.h"
#include "render/QtGraphicsBackend.h"
#include "render/Renderer.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

// Returns 2 for a bad option, device or sample name, 1 when the picture can't be written and 0
// once it is; otherwise what the window's event loop returns.
int main(int argc, char** argv) {
  std::string device = "iphone6", shot, sample;
  double scale = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option needs a value after it, so a trailing "--device" fails this test and ends in the
    // usage text. A repeated option keeps its last value.
    if (a == "--device" && i + 1 < argc) device = argv[++i];
    else if (a == "--sample" && i + 1 < argc) sample = argv[++i];
    else if (a == "--screenshot" && i + 1 < argc) shot = argv[++i];
    else if (a == "--scale" && i + 1 < argc) scale = std::atof(argv[++i]);
    else {
      std::fprintf(stderr, "usage: vavo-foundation-samples [--device iphone6] [--sample name] [--screenshot out.png] [--scale 2]\n");
      return 2;
    }
  }
  const sys::DeviceProfile* profile = sys::DeviceProfile::find(device);
  if (!profile) {
    std::fprintf(stderr, "vavo-foundation-samples: unknown device \"%s\"\n", device.c_str());
    return 2;
  }
  // Profile, sandbox, main loop and backend are set up before the first window or screen, since
  // the samples ask for pictures by name and the paged list posts to the main loop.
  sys::Device::setProfile(*profile);
  namespace fs = std::filesystem;
  sys::Sandbox::setUp(fs::temp_directory_path() / "vavo-foundation-samples", fs::path(VAVO_SOURCE_DIR) / "resources");
  sys::MainLoop::shared().bindToCurrentThread();
  render::installQtBackend();

  auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, profile->screenWidth, profile->screenHeight));
  window->setBackgroundColor(ui::Color::white());
  window->makeKeyAndVisible();
  std::shared_ptr<ui::ViewController> root;
  // With no --sample `root` stays null, which makeNavigation() answers with the index. An unknown
  // name has to stop here, or it would open the index too.
  if (!sample.empty() && !(root = samples::makeSample(sample))) {
    std::fprintf(stderr, "vavo-foundation-samples: unknown sample \"%s\"\n", sample.c_str());
    return 2;
  }
  window->setRootViewController(samples::makeNavigation(root));
  ui::Application::shared()->setStatusBarStyle(1);

  if (shot.empty() && !render::DesktopWindow::hasDisplay()) shot = "vavo-foundation-samples.png";
  if (!shot.empty()) {
    // No event loop runs on this path, so work already due is run by hand before the picture is
    // taken.
    sys::MainLoop::shared().runDue();
    if (!render::screenshot(*window, shot, scale)) {
      std::fprintf(stderr, "vavo-foundation-samples: cannot write %s\n", shot.c_str());
      return 1;
    }
    std::printf("%s\n", shot.c_str());
    return 0;
  }
  render::DesktopWindow desktop(window, 1);
  return desktop.exec();
}
