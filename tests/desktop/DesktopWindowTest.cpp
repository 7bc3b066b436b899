#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QClipboard>
#include <QtWidgets/QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QtWidgets/QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>
#include <functional>
#include <string>
#include <thread>

#include "accounts/screens/ZQVParentLogViewController.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVWelComeViewController.h"
#include "kits/DesktopDevices.h"
#include "kits/FileChooser.h"
#include "render/DesktopWindow.h"
#include "render/SystemBrowser.h"
#include "support/app/AppEnvironment.h"
#include "support/core/Patience.h"
#include "sys/MainLoop.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/WebURLOpener.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

// A private X server for the test: Xvfb on a display it picks itself. Made before anything in the
// process talks to Qt, so the app's window opens on it through the xcb platform.
class XvfbDisplay {
 public:
  XvfbDisplay() {
    if (!fs::exists("/usr/bin/Xvfb")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1000x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  ~XvfbDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// One display for the whole program: Qt stays connected to the first display it opened. As in the
// desktop program, the application is a widgets one (the album's file dialog needs it).
XvfbDisplay& sharedDisplay() {
  static XvfbDisplay display;
  static int argc = 1;
  static char name[] = "desktop_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* widgets = display.display().empty() ? nullptr : new QApplication(argc, argv);
  (void)widgets;
  return display;
}

// A hundred numbered rows, 44 points each.
class NumberedRows : public ui::TableViewDataSource {
 public:
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 100; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText("第" + std::to_string(path.row) + "行");
    return cell;
  }
};

// One wheel of relations, as the relation sheet shows them; it writes down each row it is told of.
class Relations : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  std::vector<std::string> names{"爸爸", "妈妈", "爷爷", "奶奶", "外公", "外婆"};
  std::vector<int> told;
  int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
  int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return int(names.size()); }
  std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int) override { return names[row]; }
  void pickerViewDidSelectRow(ui::PickerView&, int row, int) override { told.push_back(row); }
};

// Counts the mouse releases a window is given.
class ReleasesSeen : public QObject {
 public:
  int releases = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) ++releases;
    return false;
  }
};

class DesktopWindowTest : public ::testing::Test {
 protected:
  // Runs Qt's event loop (which drives the app's main loop) until `done`; false when it never comes
  // (test::hangBound()).
  static bool runUntil(const std::function<bool()>& done) {
    return test::waitFor(done, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
  }
  // Runs Qt's event loop for `seconds`, for what must not happen meanwhile.
  static void runFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // What the X server shows in the window (not what the app would draw).
  QImage onScreen() const {
    return QGuiApplication::primaryScreen()->grabWindow(desktop->qtWindow()->winId()).toImage();
  }
  std::shared_ptr<ui::ViewController> top() const {
    auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app->window().rootViewController());
    return navigation ? navigation->topViewController() : nullptr;
  }
  // The colour the display shows at a window point.
  ui::Color shownAt(ui::Point point) const { return test::UiEnvironment::colorAt(onScreen(), point, 1); }
  // Whether the display comes to show `color` around a window point (frames follow the app).
  bool displays(ui::Point point, const ui::Color& color) {
    return runUntil([&] { return test::near(shownAt(point), color, 0.1); });
  }
  // A text field alone in the app's window, on the display, on the real clock.
  std::shared_ptr<ui::TextField> openFieldInWindow() {
    app = std::make_unique<test::AppEnvironment>();
    sys::MainLoop::shared().useRealClock();
    auto field = std::make_shared<ui::TextField>(ui::Rect(20, 100, 335, 40));
    app->window().addSubview(field);
    desktop = std::make_unique<render::DesktopWindow>(app->windowPtr(), 1);
    desktop->show();
    return runUntil([&] { return desktop->qtWindow()->isExposed(); }) ? field : nullptr;
  }
  // A hundred numbered rows below the top 100 points of the app's window, on the display, on the
  // real clock.
  std::shared_ptr<ui::TableView> openListInWindow() {
    app = std::make_unique<test::AppEnvironment>();
    sys::MainLoop::shared().useRealClock();
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 100, 375, 567));
    table->setDataSource(numberedRows);
    app->window().addSubview(table);
    table->reloadData();
    desktop = std::make_unique<render::DesktopWindow>(app->windowPtr(), 1);
    desktop->show();
    return runUntil([&] { return desktop->qtWindow()->isExposed(); }) ? table : nullptr;
  }
  void click(ui::Point point) {
    const std::string command = "xdotool mousemove --window " + std::to_string(desktop->qtWindow()->winId()) + " " +
                                std::to_string(int(point.x)) + " " + std::to_string(int(point.y)) +
                                " mousedown 1 sleep 0.05 mouseup 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  XvfbDisplay& x = sharedDisplay();
  std::shared_ptr<NumberedRows> numberedRows = std::make_shared<NumberedRows>();
  std::unique_ptr<test::AppEnvironment> app;
  std::unique_ptr<render::DesktopWindow> desktop;
};

// As a new parent sees it on a real display: the start page, then the welcome screen on its own,
// then a click on "登录/注册" opens the sign-in screen. Each step is checked in the pixels the X
// server holds for the window.
TEST_F(DesktopWindowTest, FramesFollowTheAppFromTheStartPageToSignIn) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  app = std::make_unique<test::AppEnvironment>();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ASSERT_TRUE(render::DesktopWindow::hasDisplay());
  // The program's own clock: time passes by itself, as for a person.
  sys::MainLoop::shared().useRealClock();
  app->launch();
  desktop = std::make_unique<render::DesktopWindow>(app->delegate->window(), 1);
  desktop->show();

  // The start page: the launch picture's theme green fills the window.
  const ui::Color themeGreen = ui::Color::rgb255(99, 163, 9);
  ASSERT_TRUE(displays({187, 300}, themeGreen)) << "the start page is shown";

  // Three seconds later the welcome screen takes over: its white bottom strip and green button.
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<ZQVWelComeViewController>(top()) != nullptr; }));
  auto welcome = std::dynamic_pointer_cast<ZQVWelComeViewController>(top());
  const ui::Point login = test::UiEnvironment::centerInWindow(*welcome->loginButton());
  EXPECT_TRUE(displays({login.x, 667 - 5}, ui::Color::white())) << "the welcome strip is shown";
  EXPECT_TRUE(displays({login.x - 60, login.y}, themeGreen)) << "the sign-in button is drawn";

  // A click where "登录/注册" is shown opens the sign-in screen, and the display follows.
  click(login);
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<ZQVParentLogViewController>(top()) != nullptr; }))
      << "the click reached the button";
  auto signIn = std::dynamic_pointer_cast<ZQVParentLogViewController>(top());
  const ui::Point logButton = test::UiEnvironment::centerInWindow(*signIn->logBtn());
  EXPECT_TRUE(displays({logButton.x - 60, logButton.y}, ui::Color::rgb256(141, 201, 55)))
      << "the sign-in button of the sign-in screen is drawn";
  const QImage last = onScreen();
  last.save(QString::fromStdString((fs::current_path() / "desktop-sign-in.png").string()));
}

// In the desktop program a web link goes to the desktop's browser (here a stand-in named by
// BROWSER that writes down what it was given), and so does a mail link through xdg-open; a phone
// link does not.
TEST_F(DesktopWindowTest, WebLinksOpenInTheDesktopsBrowser) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  if (!fs::exists("/usr/bin/xdg-open")) GTEST_SKIP() << "no xdg-open to start a browser with";
  app = std::make_unique<test::AppEnvironment>();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const fs::path opened = fs::temp_directory_path() / ("vavo-browser-" + std::to_string(getpid()) + ".txt");
  const fs::path browser = fs::temp_directory_path() / ("vavo-browser-" + std::to_string(getpid()) + ".sh");
  {
    std::ofstream script(browser);
    script << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
  }
  fs::permissions(browser, fs::perms::owner_all);
  setenv("BROWSER", browser.c_str(), 1);
  unsetenv("XDG_CURRENT_DESKTOP");
  render::openWebLinksInSystemBrowser();
  auto application = ui::Application::shared();
  application->openURL("tel:4008001234");  // the telephony's, never the browser's
  EXPECT_TRUE(application->openURL("https://www.vavo.example/help?a=1"));
  auto said = [&] {
    std::ifstream in(opened);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_TRUE(runUntil([&] { return !said().empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(said(), "https://www.vavo.example/help?a=1\n");
  // A mail link goes to the desktop's handler of mail links (xdg-open hands it on as well).
  EXPECT_TRUE(application->openURL("mailto:help@vavo.example"));
  EXPECT_TRUE(runUntil([&] { return said().find("mailto:") != std::string::npos; }));
  EXPECT_EQ(said(), "https://www.vavo.example/help?a=1\nmailto:help@vavo.example\n");
  ui::setWebURLOpener(nullptr);
  ui::setMailURLOpener(nullptr);
  std::error_code ignored;
  fs::remove(opened, ignored);
  fs::remove(browser, ignored);
}

// The album's file dialog on a real display: titled as asked, it answers with the picture chosen,
// or nothing when cancelled, on the main loop; the app's main loop keeps running while it is open.
// Withdrawn, it closes unanswered.
TEST_F(DesktopWindowTest, TheAlbumsFileDialogAnswersWithThePictureChosen) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  app = std::make_unique<test::AppEnvironment>();
  sys::MainLoop::shared().useRealClock();
  app->launch();
  desktop = std::make_unique<render::DesktopWindow>(app->delegate->window(), 1);  // runs the main loop
  desktop->show();
  const fs::path picture = fs::temp_directory_path() / ("vavo-album-" + std::to_string(getpid()) + ".png");
  QImage(20, 10, QImage::Format_RGB32).save(QString::fromStdString(picture.string()));
  auto dialogShown = [] () -> QFileDialog* {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
  };
  for (bool choose : {true, false}) {
    SCOPED_TRACE(choose ? "chosen" : "cancelled");
    std::optional<std::vector<fs::path>> answer;
    kits::pictureFileDialog(kits::DesktopDeviceProbe::machine().pictureDialog)(kits::FileChoice{"选择照片", false}, [&](std::vector<fs::path> files) { answer = files; });
    bool ticked = false;
    sys::MainLoop::shared().postDelayed(0.05, [&] { ticked = true; });
    ASSERT_TRUE(runUntil([&] { return dialogShown() != nullptr && ticked; })) << "the dialog opened, the app ran on";
    QFileDialog* dialog = dialogShown();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "选择照片");
    EXPECT_TRUE(dialog->nameFilters().join(" ").contains("*.png"));
    EXPECT_FALSE(answer);
    if (choose) {
      // Typed into the file name field, as a person may do.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_TRUE(name);
      name->setText(QString::fromStdString(picture.string()));
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
    } else {
      dialog->reject();
    }
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, choose ? std::vector<fs::path>{picture} : std::vector<fs::path>{});
  }
  // Asked for a film, the same dialog offers film files.
  bool told = false;
  kits::pictureFileDialog(kits::DesktopDeviceProbe::machine().pictureDialog)(
      kits::FileChoice{"选择视频", false, true}, [&](std::vector<fs::path>) { told = true; });
  ASSERT_TRUE(runUntil([&] { return dialogShown() != nullptr; }));
  QFileDialog* films = dialogShown();
  EXPECT_EQ(films->windowTitle().toStdString(), "选择视频");
  EXPECT_TRUE(films->nameFilters().join(" ").contains("*.mp4"));
  EXPECT_FALSE(films->nameFilters().join(" ").contains("*.png"));
  films->reject();
  ASSERT_TRUE(runUntil([&] { return told; }));
  // A question withdrawn (its screen has gone) takes its dialog down, and answers nothing.
  told = false;
  const kits::WithdrawChoice withdraw = kits::pictureFileDialog(kits::DesktopDeviceProbe::machine().pictureDialog)(
      kits::FileChoice{"选择二维码图片", false}, [&](std::vector<fs::path>) { told = true; });
  ASSERT_TRUE(runUntil([&] { return dialogShown() != nullptr; }));
  const QPointer<QFileDialog> withdrawn = dialogShown();
  ASSERT_TRUE(withdraw);
  withdraw();
  EXPECT_TRUE(runUntil([&] { return withdrawn.isNull(); })) << "closed, and gone";
  EXPECT_FALSE(dialogShown());
  runFor(0.3);
  EXPECT_FALSE(told);
  std::error_code ignored;
  fs::remove(picture, ignored);
}

// Keys become text in the field being edited, characters beyond the first 65,536 (faces, rare
// Chinese characters of names) as well as the rest; control characters do not.
TEST_F(DesktopWindowTest, TypedCharactersReachTheFieldWholeAboveU10000Too) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  auto field = openFieldInWindow();
  ASSERT_TRUE(field);
  ASSERT_TRUE(field->becomeFirstResponder());

  // Key events as Qt hands them over: each carries its text as UTF-16.
  auto key = [&](int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(desktop->qtWindow(), &press);
    return field->text();
  };
  EXPECT_EQ(key(Qt::Key_A, "a"), "a");
  EXPECT_EQ(key(Qt::Key_unknown, QString::fromUtf8("😀")), "a😀") << "a face above U+FFFF";
  EXPECT_EQ(key(Qt::Key_unknown, QString::fromUtf8("𠀀")), "a😀𠀀") << "a character of CJK Extension B";
  EXPECT_EQ(key(Qt::Key_Escape, QString(QChar(0x1b))), "a😀𠀀") << "a control character is no text";
  EXPECT_EQ(key(Qt::Key_Tab, "\t"), "a😀𠀀");
  EXPECT_EQ(key(Qt::Key_Backspace, "\b"), "a😀");

  // Keys pressed on the X server's keyboard take the same road. (xdotool types only what the
  // keyboard map holds here: characters it maps for the moment do not reach Qt under Xvfb.)
  field->setText("");
  const std::string type = "xdotool windowfocus --sync " + std::to_string(desktop->qtWindow()->winId()) + " type ab";
  ASSERT_EQ(std::system(type.c_str()), 0) << type;
  EXPECT_TRUE(runUntil([&] { return field->text() == "ab"; })) << field->text();
}

// The arrow keys, Home and End move the caret of the field being edited; Ctrl+V pastes there what
// the desktop's clipboard holds, and what the app copies (a chat's text, a class code) lands on it.
TEST_F(DesktopWindowTest, CursorKeysAndPasteActAtTheCaretThroughTheDesktopsClipboard) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  auto field = openFieldInWindow();
  ASSERT_TRUE(field);
  field->setText("abcd");
  ASSERT_TRUE(field->becomeFirstResponder());

  auto key = [&](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(desktop->qtWindow(), &press);
    return field->selectedRange().location;
  };
  EXPECT_EQ(key(Qt::Key_Left), 3u);
  EXPECT_EQ(key(Qt::Key_Home), 0u);
  EXPECT_EQ(key(Qt::Key_Right), 1u);
  EXPECT_EQ(key(Qt::Key_End), 4u);
  EXPECT_EQ(key(Qt::Key_Left), 3u);

  QGuiApplication::clipboard()->setText(QString::fromUtf8("桌面的字"));
  key(Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
  EXPECT_EQ(field->text(), "abc桌面的字d");
  // The X server's keyboard takes the same road.
  QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
  const std::string paste =
      "xdotool windowfocus --sync " + std::to_string(desktop->qtWindow()->winId()) + " key ctrl+v";
  ASSERT_EQ(std::system(paste.c_str()), 0) << paste;
  EXPECT_TRUE(runUntil([&] { return field->text() == "abc桌面的字xyd"; })) << field->text();

  ui::Pasteboard::generalPasteboard().setString("C7001");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "C7001");
  desktop.reset();
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "C7001") << "kept in memory once the window is gone";
  ui::Pasteboard::generalPasteboard().clear();
}

// Ctrl+A selects the whole text of the field being edited, as a desktop's fields do: what is typed
// next replaces it (a password refused, typed again), by the key events Qt hands over and by the X
// server's keyboard.
TEST_F(DesktopWindowTest, CtrlASelectsTheFieldsTextForWhatIsTypedNext) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  auto field = openFieldInWindow();
  ASSERT_TRUE(field);
  field->setText("wrong1");
  ASSERT_TRUE(field->becomeFirstResponder());
  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(0x01)));
  QCoreApplication::sendEvent(desktop->qtWindow(), &selectAll);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 6}));
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QCoreApplication::sendEvent(desktop->qtWindow(), &typed);
  EXPECT_EQ(field->text(), "x");

  field->setText("wrong2");
  const std::string keys =
      "xdotool windowfocus --sync " + std::to_string(desktop->qtWindow()->winId()) + " key ctrl+a type ab";
  ASSERT_EQ(std::system(keys.c_str()), 0) << keys;
  EXPECT_TRUE(runUntil([&] { return field->text() == "ab"; })) << field->text();
}

// The wheel and a touchpad's two-finger scroll move the list under the pointer: the wheel events Qt
// delivers to the window, and a turn of the mouse wheel on the X server (buttons 4 and 5), by which
// later rows come onto the display.
TEST_F(DesktopWindowTest, TheWheelScrollsTheListUnderThePointer) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  auto table = openListInWindow();
  ASSERT_TRUE(table);

  // Events as Qt hands them over: a mouse wheel's notch (120 eighths of a degree) moves the desktop's
  // lines per notch of 20 points; a touchpad's pixels move as many points; the top is an edge.
  const double notch = QGuiApplication::styleHints()->wheelScrollLines() * 20.0;
  auto wheel = [&](QPointF at, QPoint pixels, QPoint angle) {
    QWheelEvent event(at, desktop->qtWindow()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(desktop->qtWindow(), &event);
    return table->contentOffset().y;
  };
  EXPECT_DOUBLE_EQ(wheel({187, 300}, {}, {0, -120}), notch);
  EXPECT_DOUBLE_EQ(wheel({187, 300}, {0, -45}, {0, -90}), notch + 45) << "the touchpad's pixels count";
  EXPECT_DOUBLE_EQ(wheel({187, 50}, {}, {0, -120}), notch + 45) << "above the list nothing scrolls";
  EXPECT_DOUBLE_EQ(wheel({187, 300}, {}, {0, 1200}), 0) << "up to the top and no further";
  EXPECT_FALSE(table->isDragging());

  // The mouse wheel on the X server: five notches down, then one up.
  const QImage before = onScreen();
  const std::string window = std::to_string(desktop->qtWindow()->winId());
  const std::string down = "xdotool mousemove --window " + window + " 187 400 click --repeat 5 --delay 30 5";
  ASSERT_EQ(std::system(down.c_str()), 0) << down;
  ASSERT_TRUE(runUntil([&] { return table->contentOffset().y >= 5 * notch; })) << table->contentOffset().y;
  EXPECT_TRUE(runUntil([&] { return table->cellForRowAtIndexPath({0, 15}) != nullptr; }))
      << "a row below the first screen is laid out";
  EXPECT_TRUE(runUntil([&] { return onScreen() != before; })) << "the display follows";
  const std::string up = "xdotool click 4";
  ASSERT_EQ(std::system(up.c_str()), 0);
  EXPECT_TRUE(runUntil([&] { return table->contentOffset().y == 4 * notch; })) << table->contentOffset().y;
}

// A press the window loses before its release (the desktop gives the focus to another window; the
// button comes up elsewhere, so a move comes without it) is cancelled: the list under it lets go at
// once and the wheel turns it again, and the late release, if it comes, does nothing.
TEST_F(DesktopWindowTest, APressTheWindowLosesIsCancelled) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  auto table = openListInWindow();
  ASSERT_TRUE(table);
  QWindow other;
  other.setGeometry(500, 50, 100, 100);
  other.show();
  ASSERT_TRUE(runUntil([&] { return other.isExposed(); }));

  ReleasesSeen seen;
  desktop->qtWindow()->installEventFilter(&seen);
  const std::string window = std::to_string(desktop->qtWindow()->winId());
  const auto xdo = [](const std::string& command) { return std::system(("xdotool " + command).c_str()) == 0; };
  const QPointF on(187, 300);
  const auto wheel = [&] {
    QWheelEvent event(on, desktop->qtWindow()->mapToGlobal(on), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(desktop->qtWindow(), &event);
    return table->contentOffset().y;
  };
  struct Case {
    const char* how;
    std::function<void()> lose;
  };
  const Case cases[] = {
      {"another window takes the focus", [&] { ASSERT_TRUE(xdo("windowfocus --sync " + std::to_string(other.winId()))); }},
      {"a move without the button",
       [&] {
         QMouseEvent move(QEvent::MouseMove, on, desktop->qtWindow()->mapToGlobal(on), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
         QCoreApplication::sendEvent(desktop->qtWindow(), &move);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    table->setContentOffset({0, 0});
    ASSERT_TRUE(xdo("windowfocus --sync " + window));
    ASSERT_TRUE(runUntil([&] { return QGuiApplication::focusWindow() == desktop->qtWindow(); }));
    ASSERT_TRUE(xdo("mousemove --window " + window + " 187 300 mousedown 1"));
    ASSERT_TRUE(runUntil([&] { return table->isTracking(); })) << "the press holds the list";
    EXPECT_EQ(wheel(), 0) << "the wheel waits for the press to end";
    c.lose();
    EXPECT_TRUE(runUntil([&] { return !table->isTracking(); })) << "the list let go";
    EXPECT_GT(wheel(), 0) << "the wheel turns it";
    const double turned = table->contentOffset().y;
    const int releases = seen.releases;
    ASSERT_TRUE(xdo("mouseup 1"));
    EXPECT_TRUE(runUntil([&] { return seen.releases > releases; })) << "the release came";
    EXPECT_FALSE(table->isTracking()) << "the late release reaches nothing";
    EXPECT_EQ(table->contentOffset().y, turned);
  }
}

// Pickers' wheels under the desktop's wheel: a mouse wheel's notch (120 eighths of a degree, no
// pixels) turns the wheel under the pointer exactly one row, however many points the desktop scrolls
// a page by for it; a touchpad's pixels add up to a row per row height.
TEST_F(DesktopWindowTest, AMouseWheelsNotchTurnsAPickersWheelOneRow) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  app = std::make_unique<test::AppEnvironment>();
  auto date = std::make_shared<ui::DatePicker>(ui::Rect(0, 50, 375, 216));
  date->setDatePickerMode(ui::DatePickerMode::Date);
  const double start = 1772409600;  // 2 March 2026, midnight UTC: early in a month in any time zone
  date->setDate(start);
  app->window().addSubview(date);
  auto rows = std::make_shared<Relations>();
  auto picker = std::make_shared<ui::PickerView>(ui::Rect(0, 350, 375, 216));
  picker->setDataSource(rows);
  picker->setDelegate(rows);
  app->window().addSubview(picker);
  desktop = std::make_unique<render::DesktopWindow>(app->windowPtr(), 1);
  desktop->show();
  ASSERT_TRUE(runUntil([&] { return desktop->qtWindow()->isExposed(); }));
  auto wheel = [&](QPointF at, QPoint pixels, QPoint angle) {
    QWheelEvent event(at, desktop->qtWindow()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(desktop->qtWindow(), &event);
  };
  const QPointF day(330, 158), relation(187, 458);
  for (int days = 1; days <= 4; ++days) {
    wheel(day, {}, {0, -120});
    EXPECT_EQ(date->date() - start, days * 86400.0) << "one notch, one row";
  }
  for (int row = 1; row <= 3; ++row) {
    wheel(relation, {}, {0, -120});
    EXPECT_EQ(picker->selectedRowInComponent(0), row) << "one notch, one row";
  }
  wheel(relation, {}, {0, 240});
  EXPECT_EQ(picker->selectedRowInComponent(0), 1) << "two notches up, two rows back";
  const double row = ui::PickerView::kDefaultRowHeight;
  wheel(relation, {0, -int(row / 2)}, {0, -15});
  EXPECT_EQ(picker->selectedRowInComponent(0), 1) << "half a row of a touchpad's pixels";
  wheel(relation, {0, -int(row / 2)}, {0, -15});
  EXPECT_EQ(picker->selectedRowInComponent(0), 2) << "the other half";
  EXPECT_EQ(rows->told, (std::vector<int>{1, 2, 3, 1, 2}));
}

// A pulsing square on a real display: the frames follow its opacity as time passes by itself, and
// once the pulse is taken off the window stays as it is, with nothing marked for repainting.
TEST_F(DesktopWindowTest, ALayerAnimationIsShownFrameByFrameAndThenRests) {
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a display on";
  app = std::make_unique<test::AppEnvironment>();
  sys::MainLoop::shared().useRealClock();
  app->window().setBackgroundColor(ui::Color::white());
  auto square = std::make_shared<ui::View>(ui::Rect(100, 200, 100, 100));
  square->setBackgroundColor(ui::Color::rgb255(0, 0, 255));
  app->window().addSubview(square);
  desktop = std::make_unique<render::DesktopWindow>(app->windowPtr(), 1);
  desktop->show();
  ASSERT_TRUE(runUntil([&] { return desktop->qtWindow()->isExposed(); }));
  ui::LayerAnimation pulse;
  pulse.keyPath = "opacity";
  pulse.fromValue = 1;
  pulse.toValue = 0;
  pulse.duration = 0.5;
  pulse.autoreverses = true;
  pulse.repeatCount = HUGE_VAL;
  square->addAnimation(pulse, "pulse");

  // Red shows how much white comes through: none at full opacity, all when clear. A loaded machine
  // grabs the screen seldom, and a sample may miss the pulse's ends: the look goes on for as many
  // samples as five quiet seconds take (a minute at most), not for a time alone.
  double least = 1, most = 0;
  int samples = 0;
  const auto started = std::chrono::steady_clock::now();
  runUntil([&] {
    const double red = shownAt({150, 250}).r;
    least = std::min(least, red);
    most = std::max(most, red);
    ++samples;
    const bool seen = least < 0.2 && most > 0.8;
    return seen || (samples >= 150 && std::chrono::steady_clock::now() - started > std::chrono::seconds(5));
  });
  EXPECT_LT(least, 0.2) << "shown nearly opaque";
  EXPECT_GT(most, 0.8) << "shown nearly clear";

  square->removeAllAnimations();
  EXPECT_TRUE(displays({150, 250}, ui::Color::rgb255(0, 0, 255))) << "its own opacity once taken off";
  const auto generation = ui::View::displayGeneration();
  runFor(0.5);
  EXPECT_EQ(ui::View::displayGeneration(), generation) << "an idle window is not repainted";
}

}  // namespace
