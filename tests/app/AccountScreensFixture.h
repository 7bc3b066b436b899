#pragma once
#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ShellFixture.h"
#include "kits/Camera.h"
#include "kits/ImagePicker.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"

// The main screen of a signed-in user, with the account screens pushed onto its root navigation,
// the camera and the album of the test, and their pictures kept for a person to look at.
class AccountScreensFixture : public ShellFixture {
 protected:
  AccountScreensFixture() {
    camera = std::make_shared<kits::LocalCamera>();
    kits::Camera::setShared(camera);
    picker = std::make_shared<kits::LocalImagePicker>();
    kits::ImagePicker::setShared(picker);
  }
  ~AccountScreensFixture() override {
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    kits::Camera::setShared(nullptr);
    kits::ImagePicker::setShared(nullptr);
  }

  // Signs `user` in as a previous run left it and opens the main screen. The user refresh answers
  // with the same record.
  void signedIn(const sys::Json& user) {
    app.service.reply("/04/2", fake::Reply::result(1, "", user));
    app.storeSignIn(user);
    ZQVUserDefaults::setIsLogin(true);
    launchAndWait();
  }
  std::shared_ptr<ui::NavigationController> navigation() {
    return std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  }
  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    navigation()->pushViewController(screen, false);
    app.runUntilIdle();
    return screen;
  }
  // A visible alert's message (or title when it has no message); empty when none is up.
  static std::string alertText() {
    auto alerts = ui::AlertView::visibleAlerts();
    if (alerts.empty()) return "";
    return alerts.back()->message().empty() ? alerts.back()->title() : alerts.back()->message();
  }
  static void dismissAlerts() {
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
  }
  bool shows(const std::string& text) { return app.findByText(text) != nullptr; }
  // A picture file of `size` pixels in the test's folder.
  std::filesystem::path pictureFile(const std::string& name, ui::Size size, const ui::Color& color) {
    auto path = app.root() / name;
    auto bytes = ui::Image::withColor(color, size)->pngData();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // Keeps the screen's picture beside the test binary for a person to look at, checks that no
  // picture is missing from it, and hands it back for the test's own checks.
  QImage screenshot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "accounts" / (name + ".png");
    EXPECT_TRUE(app.screenshot(path)) << name;
    QImage shot = app.snapshot();
    EXPECT_FALSE(test::UiEnvironment::showsPlaceholder(shot)) << name << ": a picture is missing";
    return shot;
  }
  // The bar of a pushed screen: its green fills the bar and its title is drawn in white.
  void expectBarWithTitle(const QImage& shot, const std::string& title) {
    const ui::Rect bar(0, 20, 375, 44);
    EXPECT_GT(test::UiEnvironment::pixelsNear(shot, bar, ui::Color::rgb256(99, 163, 9)), int(375 * 44 * 4 * 0.5))
        << "the green bar";
    EXPECT_TRUE(drawn(shot, title, ui::Color::white())) << title << " is drawn on the bar";
  }
  // Whether `text` is drawn in `ink` where its label lies.
  bool drawn(const QImage& shot, const std::string& text, const ui::Color& ink) {
    auto label = app.findByText(text);
    if (!label) return false;
    return test::UiEnvironment::pixelsNear(shot, test::UiEnvironment::frameInWindow(*label), ink) > 15;
  }

  std::shared_ptr<kits::LocalCamera> camera;
  std::shared_ptr<kits::LocalImagePicker> picker;
};
