#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <functional>
#include <vector>

#include <QImage>
#include <QString>

#include "accounts/screens/ScanView.h"
#include "app/ZQVAppDelegate.h"
#include "accounts/screens/ZQVQrcodeHelpView.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "kits/Camera.h"
#include "kits/DesktopQrCapture.h"
#include "kits/FileChooser.h"
#include "kits/QrCapture.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "support/ui/UiEnvironment.h"
#include "ShellFixture.h"
#include "sys/Config.h"
#include "sys/DispatchQueue.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace {

namespace fs = std::filesystem;
using sys::Json;
using Scanner = ZQVScanQrcodeViewController;

const std::string kPrefix = "http://www.vavo.example/home/qrcode/";

// The scanner opened from the main screen, with a camera that "sees" QR pictures made here.
class QrScanner : public ShellFixture {
 protected:
  void SetUp() override {
    camera = std::make_shared<kits::LocalCamera>();
    camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
    kits::Camera::setShared(camera);
    capture = std::make_shared<kits::LocalQrCapture>();
    kits::QrCapture::setShared(capture);
    mainScreen();
    app.service.reply("/00/15", Json{{"result", 1}, {"msg", ""}});
  }
  void TearDown() override {
    kits::QrCapture::setShared(nullptr);
    kits::Camera::setShared(nullptr);
  }

  // A QR code of `text` saved as a picture the camera can be shown.
  fs::path code(const std::string& text) {
    const auto matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                            .setEncoding(ZXing::CharacterSet::UTF8)
                            .setMargin(4)
                            .encode(text, 240, 240);
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y) {
      for (int x = 0; x < matrix.width(); ++x) image.setPixel(x, y, matrix.get(x, y) ? 0xff000000 : 0xffffffff);
    }
    const fs::path file = app.root() / ("qr" + std::to_string(++pictures) + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
    return file;
  }

  // Opens the scanner and waits until its camera runs.
  std::shared_ptr<Scanner> open(std::int32_t pageType, const Scanner::Text& child = std::nullopt,
                                const Scanner::Text& redirect = std::nullopt,
                                const Scanner::Text& homework = std::nullopt) {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
    Scanner::scanQrcodeViewControllerPageType(pageType, child, redirect, homework, std::nullopt, std::nullopt,
                                              navigation);
    app.advance(0.5);
    app.advance(Scanner::kCameraDelay);
    app.runUntilIdle();
    return std::dynamic_pointer_cast<Scanner>(navigation->topViewController());
  }
  // The camera is shown `frames` from now on (the capture reads them when it starts).
  void show(std::vector<fs::path> frames, Scanner& scanner) {
    capture->setFrames(std::move(frames));
    scanner.stopReading();
    scanner.startReading();
    app.runUntilIdle();
  }
  std::shared_ptr<ui::AlertView> alert() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }
  // Taps the alert's button of that index, as the parent would.
  void answer(int button) {
    auto shown = alert();
    ASSERT_TRUE(shown);
    auto target = app.findByText(shown->buttonTitleAtIndex(button));
    ASSERT_TRUE(target);
    app.tap(*target);
    app.runUntilIdle();
  }

  std::shared_ptr<kits::LocalCamera> camera;
  std::shared_ptr<kits::LocalQrCapture> capture;
  int pictures = 0;
};

TEST(QrCodeText, OnlyTheWebsitesOwnAddressAtTheStartCounts) {
  struct Case {
    std::string text;
    bool website;
    const char* event;
    const char* uuid;
  };
  const Case cases[] = {
      {kPrefix + "login/5f2c", true, "login", "5f2c"},
      {kPrefix + "login", true, "login", ""},
      {kPrefix + "login/", true, "login", ""},
      {kPrefix + "Login/5f2c", true, "Login", "5f2c"},
      {kPrefix + "bind/77", true, "bind", "77"},
      {"see " + kPrefix + "login/5f2c", false, "", ""},
      {"http://evil.example/?next=" + kPrefix + "login/5f2c", false, "", ""},
      {"http://www.vavo.example.evil.example/home/qrcode/login/5f2c", false, "", ""},
      {"https://www.vavo.example/home/qrcode/login/5f2c", false, "", ""},
      {"http://www.vavo.examp1e/home/qrcode/login/5f2c", false, "", ""},
      {"HTTP://www.vavo.example/home/qrcode/login/5f2c", true, "login", "5f2c"},  // the scheme in any case
      {"HTTP://WWW.VAVO.EXAMPLE/home/qrcode/login/5f2c", false, "", ""},
      {"http://www.vavo.example/home/qrcode", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    const auto parsed = Scanner::parsersQrCode(c.text, kPrefix);
    EXPECT_EQ(parsed.website, c.website) << c.text;
    EXPECT_EQ(parsed.eventName, c.event) << c.text;
    EXPECT_EQ(parsed.uuid, c.uuid) << c.text;
  }
  // Without a configured address no code is the website's.
  EXPECT_FALSE(Scanner::parsersQrCode(kPrefix + "login/5f2c", "").website);
  EXPECT_FALSE(Scanner::parsersQrCode("", "").website);
}

TEST_F(QrScanner, AWebsiteCodeIsConfirmedThenSentOnce) {
  ASSERT_EQ(sys::Config::string("websiteQrLoginPrefix"), kPrefix);
  auto scanner = open(13, "30020001", "8", "h-881");
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->navTitle(), "扫码做作业");
  EXPECT_TRUE(scanner->isCapturing());
  // The code held in front of the camera for a while.
  const auto website = code(kPrefix + "login/5f2c");
  show({website, website, website}, *scanner);
  ASSERT_TRUE(alert());
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(alert()->title(), "确认登录");
  EXPECT_FALSE(scanner->isCapturing()) << "the camera rests while the parent decides";
  EXPECT_TRUE(app.requestsTo("/00/15").empty()) << "nothing goes out before the parent confirms";

  answer(1);
  auto sent = app.requestsTo("/00/15");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, (Json{{"uuid", "5f2c"}, {"studentUserId", "30020001"}, {"redirectType", "8"},
                                  {"homeworkId", "h-881"}}));
  app.advance(0.7);
  EXPECT_TRUE(app.findByText("扫描二维码成功"));
  EXPECT_TRUE(scanner->isCapturing()) << "capture goes on after the request";

  // The same code again is not taken until 30 s after the request.
  show({website}, *scanner);
  EXPECT_FALSE(alert());
  app.advance(Scanner::kForgetCodeSeconds);
  show({website}, *scanner);
  ASSERT_TRUE(alert());
  answer(0);
  EXPECT_EQ(app.requestsTo("/00/15").size(), 1u) << "declined: nothing sent";
}

// The app in the background, a push opens an article over the scanner while its question shows: the
// question goes with the covered scanner, unanswered. Back on the scanner, codes are read and asked
// about again, the one left unconfirmed too once its time has passed.
TEST_F(QrScanner, AQuestionTakenDownWithTheScreenLetsTheNextCodesThrough) {
  auto scanner = open(0);
  ASSERT_TRUE(scanner);
  auto navigation = scanner->navigationController();
  const auto website = code(kPrefix + "login/5f2c");
  show({website}, *scanner);
  ASSERT_TRUE(alert());
  ASSERT_EQ(alert()->title(), "确认登录");

  ui::Application::shared()->enterBackground();
  app.delegate->notificationToPage({{"noticeType", 3}, {"contentId", 12}});
  app.advance(1.0);
  app.runUntilIdle();
  ui::Application::shared()->enterForeground();
  app.runUntilIdle();
  ASSERT_TRUE(std::dynamic_pointer_cast<NewsDetailViewCtrl>(navigation->topViewController())) << "the article";
  EXPECT_FALSE(alert()) << "the question went with the scanner";

  navigation->popViewControllerAnimated(true);
  app.advance(0.5);
  app.advance(Scanner::kCameraDelay);
  app.runUntilIdle();
  ASSERT_EQ(navigation->topViewController(), scanner);
  EXPECT_TRUE(scanner->isCapturing());
  show({code("WIFI:S:home;T:WPA;P:12345678;;")}, *scanner);
  ASSERT_TRUE(alert()) << "the next code is asked about";
  EXPECT_EQ(alert()->title(), "二维码扫描");
  answer(0);

  app.advance(Scanner::kForgetCodeSeconds);
  show({website}, *scanner);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "确认登录");
  answer(1);
  EXPECT_EQ(app.requestsTo("/00/15").size(), 1u);
}

TEST_F(QrScanner, OtherCodesAreRefusedWithTheirText) {
  auto scanner = open(0);
  ASSERT_TRUE(scanner);
  const std::string foreign[] = {
      "see " + kPrefix + "login/5f2c",
      "http://www.vavo.example.evil.example/home/qrcode/login/5f2c",
      "https://www.vavo.example/home/qrcode/login/5f2c",
      "WIFI:S:home;T:WPA;P:12345678;;",
  };
  for (const auto& text : foreign) {
    show({code(text)}, *scanner);
    auto shown = alert();
    ASSERT_TRUE(shown) << text;
    EXPECT_EQ(shown->title(), "二维码扫描");
    EXPECT_EQ(shown->message(), text);
    EXPECT_EQ(shown->numberOfButtons(), 1);
    EXPECT_EQ(shown->buttonTitleAtIndex(0), "取消");
    EXPECT_FALSE(scanner->isCapturing());
    answer(0);
    EXPECT_TRUE(scanner->isCapturing()) << "取消 starts the camera again";
  }
  EXPECT_TRUE(app.requestsTo("/00/15").empty());
}

TEST_F(QrScanner, OtherWebsiteEventsAreIgnoredQuietly) {
  auto scanner = open(0);
  ASSERT_TRUE(scanner);
  show({code(kPrefix + "Login/5f2c"), code(kPrefix + "bind/5f2c")}, *scanner);
  EXPECT_FALSE(alert());
  EXPECT_TRUE(app.requestsTo("/00/15").empty());
  EXPECT_EQ(scanner->eventName(), "bind");
}

TEST_F(QrScanner, PageTypeZeroSendsOnlyTheSession) {
  auto scanner = open(0);
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->navTitle(), "扫一扫");
  EXPECT_EQ(scanner->goPageTitleLabel()->text(), "扫描登录页二维码进入 \"用户中心\"");
  show({code(kPrefix + "login/a1")}, *scanner);
  answer(1);
  auto sent = app.requestsTo("/00/15");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, (Json{{"uuid", "a1"}}));
}

TEST_F(QrScanner, AFailedRequestShowsTheServersMessage) {
  app.service.reply("/00/15", Json{{"result", 0}, {"msg", "二维码已过期"}});
  auto scanner = open(0);
  ASSERT_TRUE(scanner);
  show({code(kPrefix + "login/a1")}, *scanner);
  answer(1);
  app.advance(0.7);
  EXPECT_TRUE(app.findByText("二维码已过期"));
  EXPECT_FALSE(scanner->isSending());
}

TEST_F(QrScanner, ARefusedCameraLeavesTheScreen) {
  camera->setAuthorizationStatus(kits::AuthorizationStatus::NotDetermined);
  camera->setUserAnswer(false);
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  const auto depth = navigation->viewControllers().size();
  Scanner::scanQrcodeViewControllerPageType(0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            navigation);
  app.advance(0.5);
  app.advance(Scanner::kCameraDelay);
  app.runUntilIdle();
  app.advance(0.5);
  EXPECT_EQ(navigation->viewControllers().size(), depth);
}

// The line lies on the square's top when the overlay is first drawn, then sweeps down the square in
// 2 s and starts again at the top: pictures at three times show it where it should be.
TEST_F(QrScanner, TheLineSweepsDownTheSquareAndStartsAgain) {
  auto scanner = open(0);
  ASSERT_TRUE(scanner);
  auto overlay = scanner->scanerView();
  ASSERT_TRUE(overlay);
  app.snapshot();  // drawn for the first time: the sweep starts now
  ASSERT_TRUE(overlay->qrLine());
  const ui::Rect square = overlay->scanAreaRect();
  const ui::Rect where = test::UiEnvironment::frameInWindow(*overlay);
  const double edge = overlay->scanAreaEdgeLength();
  // The middle of the 2-point line, that far down its sweep.
  auto lineAt = [&](double progress) {
    return ui::Point{where.x() + square.midX(), where.y() + square.y() + (edge - 2) * progress + 1};
  };
  const ui::Color line = ui::Color::rgb255(0x6C, 0xB5, 0x06);
  const ui::Color clear = ui::Color::black();  // the square shows the screen under it

  app.advance(0.5);
  const QImage quarter = app.snapshot();
  app.screenshot(fs::current_path() / "screenshots" / "accounts" / "scanner-line-0.5s.png");
  app.advance(1.0);
  const QImage threeQuarters = app.snapshot();
  app.screenshot(fs::current_path() / "screenshots" / "accounts" / "scanner-line-1.5s.png");
  app.advance(1.0);
  const QImage again = app.snapshot();
  using test::UiEnvironment;
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(quarter, lineAt(0.25)), line));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(quarter, lineAt(0.75)), clear));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(threeQuarters, lineAt(0.75)), line));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(threeQuarters, lineAt(0.25)), clear));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(again, lineAt(0.25)), line)) << "from the top again after 2 s";
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(again, lineAt(0.75)), clear));
}

// Without a camera nothing captures; the failure goes to the log and the overlay shows all the same.
TEST_F(QrScanner, ACameraThatCannotCaptureIsLogged) {
  capture->setCameraAvailable(false);
  testing::internal::CaptureStderr();
  auto scanner = open(0);
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(scanner);
  EXPECT_NE(log.find("No camera to capture with"), std::string::npos) << log;
  EXPECT_FALSE(scanner->isCapturing());
  ASSERT_TRUE(scanner->scanerView());
  EXPECT_EQ(scanner->scanerView()->superview(), scanner->view());
  EXPECT_TRUE(app.findByText("将二维码放入框内，即可自动扫描"));
}

// A copy of the app without its QR reader would show a camera that never finds a code: the camera
// does not start, and the hint under the square says the codes cannot be read. With the reader
// back, the screen opened again scans as before.
TEST_F(QrScanner, WithoutTheQrReaderTheScreenSaysItCannotReadCodes) {
  struct PutBack {
    ~PutBack() { kits::setQrReaderModuleFile(std::nullopt); }
  } putBack;
  kits::setQrReaderModuleFile(app.root() / "missing" / kits::kQrReaderModuleName);
  capture->setFrames({code(kPrefix + "login/5f2c")});
  auto scanner = open(0);
  ASSERT_TRUE(scanner);
  EXPECT_FALSE(scanner->isCapturing());
  auto said = app.findByText(Scanner::kCannotReadCodes);
  ASSERT_TRUE(said);
  EXPECT_TRUE(test::UiEnvironment::isShown(*said));
  EXPECT_FALSE(app.findByText("将二维码放入框内，即可自动扫描"));
  EXPECT_FALSE(alert());
  EXPECT_TRUE(app.screenshot(fs::current_path() / "screenshots" / "accounts" / "scanner-without-reader.png"));

  scanner->navigationController()->popViewControllerAnimated(false);
  app.runUntilIdle();
  kits::setQrReaderModuleFile(std::nullopt);
  scanner = open(0);
  ASSERT_TRUE(scanner);
  EXPECT_TRUE(app.findByText("将二维码放入框内，即可自动扫描"));
  EXPECT_FALSE(app.findByText(Scanner::kCannotReadCodes));
  ASSERT_TRUE(alert()) << "the code in front of the camera is read";
  EXPECT_EQ(alert()->title(), "确认登录");
}

TEST_F(QrScanner, TheOverlayHelpAndReturningFromTheBackground) {
  auto scanner = open(92, "30020001", "3");
  ASSERT_TRUE(scanner);
  ASSERT_TRUE(scanner->scanerView());
  EXPECT_DOUBLE_EQ(scanner->scanerView()->scanAreaEdgeLength(), 375 - 120);
  EXPECT_EQ(scanner->navTitle(), "扫码进入数溪");
  EXPECT_TRUE(app.findByText("将二维码放入框内，即可自动扫描"));
  app.screenshot(app.root() / "scanner.png");

  auto line = scanner->scanerView()->qrLine();
  ui::Application::shared()->enterBackground();
  ui::Application::shared()->enterForeground();
  EXPECT_NE(scanner->scanerView()->qrLine(), line) << "the moving line starts again";

  app.tap(*scanner->helpLabel());
  auto help = app.findAllOf<ZQVQrcodeHelpView>();
  ASSERT_EQ(help.size(), 1u);
  EXPECT_TRUE(app.findByText("找不到二维码怎么办"));
  app.tap(*help[0]->button());
  EXPECT_TRUE(app.findAllOf<ZQVQrcodeHelpView>().empty());
}


// The desktop's scanner without a webcam asks for a picture file; a moment after one is read it
// asks again, so 扫一扫 takes the next code without being opened again. After the parent answers
// the question a code raised (确认登录 or 取消) it waits that moment too, so the notice shows
// uncovered. A cancelled dialog is asked again only at a tap on the square, as the hint says. It
// rests while a question shows, and once she has left the screen.
TEST_F(QrScanner, TheDesktopsPictureDialogAsksAgainAfterAnAnswerAndAfterACancelAtATap) {
  QImage white(120, 120, QImage::Format_RGB32);
  white.fill(Qt::white);
  const fs::path blank = app.root() / "blank.png";
  ASSERT_TRUE(white.save(QString::fromStdString(blank.string())));
  const std::vector<std::vector<fs::path>> answers = {
      {}, {blank}, {code(kPrefix + "login/5f2c")}, {}, {code(kPrefix + "login/77aa")}, {}};
  int asked = 0;
  kits::QrCapture::setShared(std::make_shared<kits::DesktopQrCapture>(
      nullptr, [&](const kits::FileChoice& choice, std::function<void(std::vector<fs::path>)> done) {
        EXPECT_EQ(choice.title, kits::DesktopQrCapture::kChooseTitle);
        std::vector<fs::path> files;
        if (asked < static_cast<int>(answers.size())) files = answers[static_cast<std::size_t>(asked)];
        ++asked;
        sys::mainQueue().async([done, files] { done(files); });
        return kits::WithdrawChoice();
      }));
  const double pause = kits::DesktopQrCapture::kAskAgainAfter;
  auto scanner = open(0);
  ASSERT_TRUE(scanner);
  EXPECT_EQ(asked, 1) << "the dialog, cancelled";
  EXPECT_EQ(scanner->remindLabel()->text(), kits::DesktopQrCapture::kTapHint);
  app.advance(pause * 3);
  app.runUntilIdle();
  EXPECT_EQ(asked, 1) << "a cancel is not asked again by itself";
  const ui::Rect square = scanner->scanerView()->convertRect(scanner->scanerView()->scanAreaRect(), nullptr);
  app.tapAt({square.midX(), square.maxY() + 40});
  app.runUntilIdle();
  EXPECT_EQ(asked, 1) << "a tap beside the square";
  app.tap(*scanner->scanerView());
  app.runUntilIdle();
  EXPECT_EQ(asked, 2) << "the square tapped: a picture without a code";
  app.advance(pause / 2);
  EXPECT_EQ(asked, 2) << "a moment to leave the screen";
  app.advance(pause / 2);
  app.runUntilIdle();
  EXPECT_EQ(asked, 3) << "asked again: the website's code";
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "确认登录");
  app.advance(pause * 3);
  app.runUntilIdle();
  EXPECT_EQ(asked, 3) << "not asked while the question shows";

  for (const int button : {1, 0}) {
    SCOPED_TRACE(button ? "确认登录" : "取消");
    const int before = asked;
    answer(button);
    app.advance(0.7);
    app.runUntilIdle();
    if (button) EXPECT_TRUE(app.findByText("扫描二维码成功"));
    EXPECT_EQ(asked, before) << "no dialog at once over what the answer brought";
    app.advance(pause - 0.7);
    app.runUntilIdle();
    EXPECT_EQ(asked, before + 1) << "asked again as after any answer, and cancelled";
    if (button) {
      // Once the notice has gone.
      app.advance(pause);
      app.runUntilIdle();
      EXPECT_EQ(asked, before + 1) << "a cancel is not asked again by itself";
      app.tap(*scanner->scanerView());
      app.runUntilIdle();
      EXPECT_EQ(asked, before + 2) << "the square tapped: another website code";
      ASSERT_TRUE(alert());
    }
  }
  EXPECT_EQ(app.requestsTo("/00/15").size(), 1u);
  scanner->navigationController()->popViewControllerAnimated(false);
  app.advance(pause * 3);
  app.runUntilIdle();
  EXPECT_EQ(asked, 6) << "not asked once the screen has gone";
}

// Left with 返回 while its picture dialog is open, the desktop's scanner takes that dialog down:
// nobody is left to answer it. No other opens afterwards.
TEST_F(QrScanner, LeavingTheDesktopsScannerTakesItsOpenPictureDialogDown) {
  struct Dialog {
    std::function<void(std::vector<fs::path>)> done;
    bool withdrawn = false;
  };
  std::vector<std::shared_ptr<Dialog>> dialogs;
  kits::QrCapture::setShared(std::make_shared<kits::DesktopQrCapture>(
      nullptr, [&](const kits::FileChoice&, std::function<void(std::vector<fs::path>)> done) {
        auto dialog = std::make_shared<Dialog>();
        dialog->done = std::move(done);
        dialogs.push_back(dialog);
        return kits::WithdrawChoice([dialog] { dialog->withdrawn = true; });
      }));
  const double pause = kits::DesktopQrCapture::kAskAgainAfter;
  for (const int cancels : {0, 1}) {
    SCOPED_TRACE(cancels ? "the dialog asked again at a tap after a cancel" : "the first dialog");
    dialogs.clear();
    auto scanner = open(0);
    ASSERT_TRUE(scanner);
    for (int i = 0; i < cancels; ++i) {
      ASSERT_FALSE(dialogs.empty());
      dialogs.back()->done({});
      app.runUntilIdle();
      app.tap(*scanner->scanerView());
      app.runUntilIdle();
    }
    ASSERT_EQ(dialogs.size(), static_cast<std::size_t>(cancels + 1));
    for (const auto& dialog : dialogs) EXPECT_FALSE(dialog->withdrawn);
    auto navigation = scanner->navigationController();
    auto back = app.findByText("返回");
    ASSERT_TRUE(back);
    app.tap(*back);
    app.advance(0.5);
    app.runUntilIdle();
    ASSERT_NE(navigation->topViewController(), scanner) << "the screen has gone";
    EXPECT_TRUE(dialogs.back()->withdrawn) << "the open dialog is taken down";
    app.advance(pause * 3);
    app.runUntilIdle();
    EXPECT_EQ(dialogs.size(), static_cast<std::size_t>(cancels + 1)) << "no dialog opens once the screen has gone";
  }
}

}  // namespace
