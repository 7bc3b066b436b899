// vavo-gallery: a sample screen built from the toolkit, in a desktop window or as a screenshot.
//
//   vavo-gallery [--device iphone6] [--screenshot out.png] [--scale 2]
//
// With no display (or with --screenshot) it writes the picture and exits.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "render/DesktopWindow.h"
#include "render/QtGraphicsBackend.h"
#include "render/Renderer.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

// One accent for the hills, controls, tab bar and navigation bar: a change here recolours them
// together.
const ui::Color kGreen = ui::Color::rgb256(99, 163, 9);

// A picture drawn in code: a sun over hills.
class Scene : public ui::View {
 public:
  using View::View;
  void draw(ui::Canvas& c, const ui::Rect&) override {
    // The hills are fractions of the bounds, with y growing downward. At a height of 150 the peaks
    // sit at 67.5 and 82.5, below the sun, which ends at 60. The first hill ends at 70% of the
    // width and the second starts at 40%, so the one drawn later covers the overlap.
    const ui::Rect b = bounds();
    c.fillRect(b, ui::Color::rgb255(180, 220, 250), 8);
    c.fillEllipse(ui::Rect(b.width() - 70, 16, 44, 44), ui::Color::rgb255(255, 200, 40));
    c.fillPolygon({{0, b.height()}, {b.width() * 0.35, b.height() * 0.45}, {b.width() * 0.7, b.height()}}, kGreen);
    c.fillPolygon({{b.width() * 0.4, b.height()}, {b.width() * 0.75, b.height() * 0.55}, {b.width(), b.height() * 0.8}, {b.width(), b.height()}},
                  ui::Color::rgb256(70, 130, 5));
    c.drawLine({12, b.height() - 10}, {b.width() - 12, b.height() - 10}, ui::Canvas::Stroke{ui::Color::white(), 1, {4, 3}});
  }
};

// Places its controls from top to bottom at fixed heights, with widths taken from the view once at
// load. Nothing here moves them again, so a control that grows, or a new one in between, needs
// those below it shifted by hand. The sides keep a margin of 16: in a view 320 wide, full rows are
// 288 wide.
class HomeScreen : public ui::ViewController {
 public:
  void viewDidLoad() override {
    auto v = view();
    v->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
    const double w = v->bounds().width();
    auto title = std::make_shared<ui::Label>(ui::Rect(16, 16, w - 32, 30));
    title->setText("今天的作业 Today's homework");
    title->setFont(ui::Font::boldSystemFont(20));
    v->addSubview(title);
    auto body = std::make_shared<ui::Label>(ui::Rect(16, 50, w - 32, 60));
    body->setText("语文：朗读课文第三课，录音上传。Maths: exercises 4 to 9 on page 32.");
    body->setNumberOfLines(0);
    body->setFont(ui::Font::systemFont(14));
    body->setTextColor(ui::Color::rgb256(120, 120, 120));
    v->addSubview(body);
    auto scene = std::make_shared<Scene>(ui::Rect(16, 120, w - 32, 150));
    v->addSubview(scene);
    auto avatar = std::make_shared<ui::ImageView>(ui::Image::named("chat_head_image"));
    avatar->setFrame(ui::Rect(16, 285, 44, 44));
    // Half the side of 44, which turns the square into a circle; the clipping below cuts the
    // picture to it.
    avatar->setCornerRadius(22);
    avatar->setClipsToBounds(true);
    v->addSubview(avatar);
    auto name = std::make_shared<ui::Label>(ui::Rect(70, 285, w - 86, 44));
    name->setText("Helvetica-Bold: Class 3, Grade 2");
    name->setFont(ui::Font::named("Helvetica-Bold", 15));
    v->addSubview(name);
    auto toggle = std::make_shared<ui::Switch>(ui::Rect(w - 67, 345, 0, 0));
    toggle->setOn(true);
    v->addSubview(toggle);
    auto toggleLabel = std::make_shared<ui::Label>(ui::Rect(16, 345, 200, 31));
    toggleLabel->setText("提醒 Reminders");
    v->addSubview(toggleLabel);
    auto segments = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"全部", "未完成", "已完成"});
    segments->setFrame(ui::Rect(16, 390, w - 32, 29));
    segments->setSelectedSegmentIndex(1);
    segments->setTintColor(kGreen);
    v->addSubview(segments);
    auto progress = std::make_shared<ui::ProgressView>(ui::Rect(16, 435, w - 32, 2));
    progress->setProgress(0.6);
    progress->setProgressTintColor(kGreen);
    v->addSubview(progress);

    auto submit = std::make_shared<ui::Button>(ui::Rect(16, 455, w - 32, 44));
    submit->setTitle("提交 Submit");
    submit->setBackgroundColor(kGreen);
    submit->setCornerRadius(3);
    submit->setClipsToBounds(true);
    submit->addAction([](ui::Control&) {
      // The delegate is left empty: the answer comes through onButton instead, which is set before
      // the alert is shown.
      auto alert = std::make_shared<ui::AlertView>("提交作业", "Submit the recording now?", std::weak_ptr<ui::AlertViewDelegate>(),
                                                   "取消", std::vector<std::string>{"提交"});
      alert->onButton = [](ui::AlertView&, int index) {
        // Index 1 is the submit button; any other answer brings up no message. Nothing is sent
        // anywhere, as the notice is all that follows.
        if (index != 1) return;
        // Added to the key window and not to this screen's view, so it isn't confined to the area
        // between the bars.
        auto hud = ui::ProgressHUD::showHUDAddedTo(ui::Window::keyWindow(), true);
        hud->setMode(ui::ProgressHUDMode::Text);
        hud->setLabelText("已提交 Sent");
        hud->setMargin(10);
        hud->setYOffset(150);
        // Set before the delayed hide, so that the notice leaves the window once hidden; otherwise
        // each press would leave another hidden view behind.
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(true, 3.0);
      };
      alert->show();
    }, ui::ControlEvent::TouchUpInside);
    v->addSubview(submit);
    auto more = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(16, 505, w - 32, 36));
    more->setTitle("Show a notice");
    more->addAction([](ui::Control&) {
      auto hud = ui::ProgressHUD::showHUDAddedTo(ui::Window::keyWindow(), true);
      hud->setLabelText("Loading…");
      hud->setRemoveFromSuperViewOnHide(true);
      hud->hide(true, 1.5);
    }, ui::ControlEvent::TouchUpInside);
    v->addSubview(more);
  }
  void viewWillAppear(bool) override { navigationItem()->setTitle("vavo 家校"); }
};


// Nests the screens: a navigation controller holds the tab controller, which holds the home screen
// and three empty ones. The home screen comes first in the list and so gets the first tab.
std::shared_ptr<ui::ViewController> buildRoot() {
  auto tabs = std::make_shared<ui::TabBarController>();
  auto home = std::make_shared<HomeScreen>();
  home->setTabBarItem(std::make_shared<ui::TabBarItem>("vavo", ui::Image::named("top_home_school_link_image"), 2));
  std::vector<std::shared_ptr<ui::ViewController>> screens{home};
  for (const char* t : {"作业", "学习", "家长学堂"}) {
    auto s = std::make_shared<ui::ViewController>();
    s->setTabBarItem(std::make_shared<ui::TabBarItem>(t, nullptr, 1));
    screens.push_back(s);
  }
  tabs->setViewControllers(screens);
  // The badge belongs to the item given to the home screen above; another item set later would
  // come without it.
  home->tabBarItem()->setBadgeValue("3");
  tabs->tabBar()->setSelectedTintColor(kGreen);
  tabs->tabBar()->setBarTintColor(ui::Color::rgb256(247, 247, 247));
  auto nav = std::make_shared<ui::NavigationController>(tabs);
  // The navigation controller holds the tab controller, not the home screen, so the title for the
  // bar has to be on the tab controller's item.
  tabs->navigationItem()->setTitle("vavo 家校");
  auto bar = nav->navigationBar();
  bar->setBackgroundImage(ui::Image::withColor(kGreen));
  // A clear picture takes the place of the bar's shadow, so no line shows under the green.
  bar->setShadowImage(ui::Image::withColor(ui::Color::clear(), {1, 1}));
  bar->setTitleTextAttributes(ui::Font::boldSystemFont(18), ui::Color::white());
  return nav;
}

}  // namespace

int main(int argc, char** argv) {
  std::string device = "iphone6", shot;
  double scale = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--device" && i + 1 < argc) device = argv[++i];
    else if (a == "--screenshot" && i + 1 < argc) shot = argv[++i];
    else if (a == "--scale" && i + 1 < argc) scale = std::atof(argv[++i]);
    else {
      std::fprintf(stderr, "usage: vavo-gallery [--device iphone6] [--screenshot out.png] [--scale 2]\n");
      return 2;
    }
  }
  const sys::DeviceProfile* profile = sys::DeviceProfile::find(device);
  if (!profile) {
    std::fprintf(stderr, "vavo-gallery: unknown device \"%s\"\n", device.c_str());
    return 2;
  }
  // This set-up comes before the window, which takes its size from the same profile, and before
  // buildRoot(), which asks for pictures by name.
  sys::Device::setProfile(*profile);
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "vavo-gallery";
  sys::Sandbox::setUp(root, fs::path(VAVO_SOURCE_DIR) / "resources");
  sys::MainLoop::shared().bindToCurrentThread();
  render::installQtBackend();

  auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, profile->screenWidth, profile->screenHeight));
  window->setBackgroundColor(ui::Color::white());
  window->setRootViewController(buildRoot());
  // Makes this the key window, the one the home screen's notices are added to.
  window->makeKeyAndVisible();
  ui::Application::shared()->setStatusBarStyle(1);

  // A file name set here sends a run with no display down the same path as --screenshot. The name
  // is relative, so the picture lands in the working directory.
  if (shot.empty() && !render::DesktopWindow::hasDisplay()) shot = "vavo-gallery.png";
  if (!shot.empty()) {
    // Runs what is already due, since the event loop isn't entered on this path.
    sys::MainLoop::shared().runDue();
    if (!render::screenshot(*window, shot, scale)) {
      std::fprintf(stderr, "vavo-gallery: cannot write %s\n", shot.c_str());
      return 1;
    }
    std::printf("%s\n", shot.c_str());
    return 0;
  }
  render::DesktopWindow desktop(window, 1);
  return desktop.exec();
}
