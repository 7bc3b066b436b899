#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/photobrowser/LumoPhoto.h"
#include "support/ui/UiEnvironment.h"
#include "tools/service/FakeService.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

// A 320 × 568 screen, the fake service serving pictures, and the shared picture loader emptied.
class PhotoBrowserFixture : public ::testing::Test {
 protected:
  PhotoBrowserFixture();
  ~PhotoBrowserFixture() override;

  // PNG bytes of a picture of one colour, `size` in pixels.
  static std::string pngBytes(ui::Size size, const ui::Color& color = ui::Color::red());
  // Serves a picture at `path` and answers its URL.
  std::string servePicture(const std::string& path, ui::Size size, const ui::Color& color = ui::Color::red());
  // Writes a picture into the sandbox's Documents folder and answers its path.
  std::string writePicture(const std::string& name, ui::Size size, const ui::Color& color = ui::Color::blue());

  // Records the end-of-loading and progress notifications of every photo, in order.
  struct Heard {
    std::vector<const void*> ended;
    std::vector<double> progress;
  };
  std::shared_ptr<Heard> listen();

  test::UiEnvironment env{sys::DeviceProfile::iPhone5()};
  fake::FakeService service;

 private:
  std::vector<std::shared_ptr<const void>> tokens_;
};
