/*
 * Reads a QR code with the camera and, once the parent agrees, sends its uuid to the service to
 * confirm a sign-in on the website. After the screen has appeared and the camera is permitted,
 * startReading starts a capture whose handler runs on its own queue, drops repeats, parses the
 * text and posts it to the main loop. There handleCode shows either the foreign text or the
 * question whether to sign in, and the answer sends the request and starts the camera again. Views
 * and alerts are touched on the main loop; CodeState is what both sides share, under its mutex.
 */
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "accounts/requests/ZQVQRCodeRequest.h"
#include "accounts/screens/ScanView.h"
#include "accounts/screens/ZQVQrcodeHelpView.h"
#include "foundation/ZQVCameraUtil.h"
#include "foundation/ZQVCustomExtra.h"
#include "kits/QrCapture.h"
#include "sys/Config.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/UrlScheme.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {

// The labels span the screen and centre their text, so callers give just the vertical place and
// the font size.
std::shared_ptr<ui::Label> makeLabel(double y, double height, double fontSize) {
  auto label = std::make_shared<ui::Label>(ui::Rect(0, y, sys::Device::screenWidth(), height));
  label->setBackgroundColor(ui::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFont(fontSize));
  label->setTextColor(ui::Color::white());
  return label;
}

}  // namespace

// Held by shared_ptr and apart from the screen, so the capture handler can use the mutex and the
// last text even while the screen is being destroyed. Each access to qrCodeStr takes the mutex, as
// the capture queue and the main loop both use it.
struct ZQVScanQrcodeViewController::CodeState {
  std::mutex mutex;
  std::optional<std::string> qrCodeStr;
};

// --- Way in ---

void ZQVScanQrcodeViewController::scanQrcodeViewControllerPageType(
    std::int32_t pageType, const Text& studentUserId, const Text& homeworkType, const Text& homeworkId,
    const Text& questionId, const Text& questionSubId,
    const std::shared_ptr<ui::NavigationController>& fatherNavigationController) {
  auto screen = std::make_shared<ZQVScanQrcodeViewController>();
  // All values are set before the push, because the title and the labels are derived from
  // pageType_ as the screen comes up. Without a navigation controller the new screen is simply
  // released.
  screen->pageType_ = pageType;
  screen->studentUserId_ = studentUserId;
  screen->homeworkType_ = homeworkType;
  screen->homeworkId_ = homeworkId;
  screen->questionId_ = questionId;
  screen->questionSubId_ = questionSubId;
  if (fatherNavigationController) fatherNavigationController->pushViewController(screen, true);
}

std::string ZQVScanQrcodeViewController::typeToTitle(std::int32_t pageType) {
  switch (pageType) {
    case 0: return "扫一扫";
    case 10: return "扫码补练作业";
    case 11: return "扫码订正错题";
    case 13: return "扫码做作业";
    case 90: return "扫码进入星桥讲堂";
    case 91: return "扫码进入我是词骁";
    case 92: return "扫码进入数溪";
    case 93: return "扫码进入探微坊";
    case 94: return "扫码进入绘话Gala";
    default: return "扫码进入";
  }
}

// The name set between quotes in goPageTitleLabel. A type not listed has no name.
std::string ZQVScanQrcodeViewController::typeToText(std::int32_t pageType) {
  switch (pageType) {
    case 0: return "用户中心";
    case 10: return "过期作业";
    case 11: return "错题本";
    case 13: return "待完成";
    case 90: return "星桥讲堂";
    case 91: return "我是词骁";
    case 92: return "数溪";
    case 93: return "探微坊";
    case 94: return "绘话Gala";
    default: return "";
  }
}

std::string ZQVScanQrcodeViewController::websiteQrPrefix() { return sys::Config::string("websiteQrLoginPrefix"); }

// Splits what follows the prefix at its slashes: the first piece is the event, the second the
// uuid, and the rest is ignored. After the prefix, "login/abc/x" gives login and abc, while
// "login" alone gives the event with an empty uuid. It works on its arguments alone, so the
// capture queue can call it without touching the screen.
ZQVScanQrcodeViewController::ParsedCode ZQVScanQrcodeViewController::parsersQrCode(const std::string& text,
                                                                                 const std::string& prefix) {
  ParsedCode code;
  // Without a configured address nothing counts as the website's code.
  if (prefix.empty() || !sys::hasAddressPrefix(text, prefix)) return code;
  code.website = true;
  const std::string rest = text.substr(prefix.size());
  const auto slash = rest.find('/');
  // With no slash, find returns npos and substr takes the whole rest, so no separate case is
  // needed.
  code.eventName = rest.substr(0, slash);
  if (slash != std::string::npos) {
    const std::string tail = rest.substr(slash + 1);
    code.uuid = tail.substr(0, tail.find('/'));
  }
  return code;
}

ZQVScanQrcodeViewController::ZQVScanQrcodeViewController() : codeState_(std::make_shared<CodeState>()) {}

ZQVScanQrcodeViewController::~ZQVScanQrcodeViewController() {
  sys::NotificationCenter::defaultCenter().removeObserver(this);
  // The capture comes from a shared instance that can outlive this screen, so letting go of the
  // pointer wouldn't be enough to stop it.
  if (captureSession_) captureSession_->stopRunning();
}

// --- Appearing ---

void ZQVScanQrcodeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  std::weak_ptr<ZQVScanQrcodeViewController> weak = self<ZQVScanQrcodeViewController>();
  // Sets the scan line moving again when the app becomes active. Until the camera has been allowed
  // there is no scan view, hence the check.
  sys::NotificationCenter::defaultCenter().addObserver(
      self<ZQVScanQrcodeViewController>(), ui::Application::kDidBecomeActiveNotification,
      [weak](const sys::Notification&) {
        auto screen = weak.lock();
        if (screen && screen->scanerView_) screen->scanerView_->startMoveLine();
      });
}

void ZQVScanQrcodeViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(typeToTitle(pageType_));
  view()->setBackgroundColor(ui::Color::black());
  // Stays up until cameraAllowed or a refusal closes it.
  showWaitWithMessage("正在加载...");
}

void ZQVScanQrcodeViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  std::weak_ptr<ZQVScanQrcodeViewController> weak = self<ZQVScanQrcodeViewController>();
  // The camera starts once the push has settled.
  ui::View::animateWithDuration(kCameraDelay, [] {}, [weak](bool finished) {
    auto screen = weak.lock();
    if (!screen || !finished) return;
    screen->lastResult_ = true;
    // Permission can come in two ways: the return value says that it is there already, and the
    // callback brings an answer given later. The callback posts to the main loop, since what
    // follows touches views, and locks the screen anew because it may have closed while the
    // question was open. A refusal leaves the screen.
    const bool allowed = ZQVCameraUtil::isCanOpenCamera([weak](bool granted) {
      sys::MainLoop::shared().post([weak, granted] {
        auto screen = weak.lock();
        if (!screen) return;
        if (granted) return screen->cameraAllowed();
        screen->closeWaitView();
        if (auto navigation = screen->navigationController()) navigation->popViewControllerAnimated(true);
      });
    });
    if (allowed) screen->cameraAllowed();
  });
}

void ZQVScanQrcodeViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  sys::NotificationCenter::defaultCenter().removeObserver(this);
  // The camera is not left running behind a screen that has gone.
  stopReading();
}

// startReading may replace the hint before the overlay exists. That works because remindLabel
// creates the label on demand and initScanView then adds that same label. The wait view closes
// whether or not the capture started.
void ZQVScanQrcodeViewController::cameraAllowed() {
  startReading();
  initScanView();
  closeWaitView();
}

// --- Capture ---

bool ZQVScanQrcodeViewController::startReading() {
  auto capture = kits::QrCapture::shared();
  if (!capture) return false;
  std::weak_ptr<ZQVScanQrcodeViewController> weak = self<ZQVScanQrcodeViewController>();
  // Everything the handler needs is captured by value, including the prefix, so it reads neither
  // the configuration nor the screen's fields on the capture queue.
  auto handler = [weak, state = codeState_, prefix = websiteQrPrefix()](const std::vector<std::string>& codes) {
    // On the capture queue: only the first code counts, and the one taken last is not taken again.
    if (codes.empty()) return;
    const std::string text = codes.front();
    {
      std::lock_guard lock(state->mutex);
      // Comparing and storing happen under one lock, so a clear from the main loop can't fall
      // between them. A camera sees the same code over and over: A, A, A is passed on once, but A,
      // B, A three times, as only the last text is remembered.
      if (state->qrCodeStr && *state->qrCodeStr == text) return;
      state->qrCodeStr = text;
    }
    const ParsedCode code = parsersQrCode(text, prefix);
    // The lock is already released here. The weak pointer is locked on the main loop, so a screen
    // that closed in the meantime ignores the code.
    sys::MainLoop::shared().post([weak, code, text] {
      if (auto screen = weak.lock()) screen->handleCode(code, text);
    });
  };
  if (auto error = capture->startRunning(sys::DispatchQueue::serial("ScanQRCodeQueue"), handler)) {
    std::fprintf(stderr, "vavo: QR capture: %s\n", error->localizedDescription().c_str());
    captureSession_.reset();
    // Without a camera the screen stays as it is; without a reader the hint would promise a scan
    // that never comes.
    if (error->domain == kits::kQrReaderErrorDomain) {
      remindLabel()->setText(kCannotReadCodes);
      remindLabel()->setTextColor(kOrange);
    }
    return false;
  }
  // Stored only after a successful start, so a non-null captureSession_ means that this screen has
  // a capture to stop.
  captureSession_ = capture;
  // A capture that reads codes only when asked says how to ask it.
  if (const std::string hint = capture->hint(); !hint.empty()) remindLabel()->setText(hint);
  return true;
}

// Can be called repeatedly, for instance by an alert and then by the screen's disappearing: after
// the first call there is no session left to stop.
void ZQVScanQrcodeViewController::stopReading() {
  if (captureSession_) captureSession_->stopRunning();
  captureSession_.reset();
}

bool ZQVScanQrcodeViewController::isCapturing() const { return captureSession_ && captureSession_->isRunning(); }

// Returns a copy made under the lock, so the caller can keep it while the capture queue stores a
// new text.
ZQVScanQrcodeViewController::Text ZQVScanQrcodeViewController::qrCodeStr() const {
  std::lock_guard lock(codeState_->mutex);
  return codeState_->qrCodeStr;
}

void ZQVScanQrcodeViewController::clearQrCodeStr() {
  std::lock_guard lock(codeState_->mutex);
  codeState_->qrCodeStr.reset();
}

// --- Overlay ---

void ZQVScanQrcodeViewController::initScanView() {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  // This method runs again after an answered alert, so the scan view and its tap recognizer are
  // made just once.
  if (!scanerView_) {
    scanerView_ = std::make_shared<ScanView>(ui::Rect(0, 0, width, height - 64));
    // Must stay equal to squareEdge, from which the labels take their places. A 375 wide screen
    // with insets of 60 gives a square of 255.
    scanerView_->setScanAreaEdgeLength(width - 2 * bySize(60, 60, 55, 55));
    // A tap on the square asks a capture that waits for the parent to look again.
    std::weak_ptr<ZQVScanQrcodeViewController> weak = self<ZQVScanQrcodeViewController>();
    scanerView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
      auto screen = weak.lock();
      if (!screen || !screen->captureSession_ || !screen->scanerView_) return;
      // The tap is converted to the scan view's coordinates, in which the square is given; taps
      // outside it are ignored.
      if (screen->scanerView_->scanAreaRect().contains(tap.locationInView(screen->scanerView_.get())))
        screen->captureSession_->lookAgain();
    }));
  }
  view()->addSubview(scanerView_);
  view()->addSubview(remindLabel());
  view()->addSubview(helpLabel());
  view()->addSubview(goPageTitleLabel());
  view()->addSubview(zorviLabel());
}

namespace {
// Top of the square, taken as centred in the area 64 lower than the screen. For 375 by 667 and an
// edge of 255 it is (667 - 64 - 255) / 2 = 174, which puts the help label at 136 and the hint
// below the square at 174 + 255 + 15 = 444.
double squareTop() {
  const double width = sys::Device::screenWidth();
  const double edge = width - 2 * bySize(60, 60, 55, 55);
  return (sys::Device::screenHeight() - 64 - edge) / 2;
}
double squareEdge() { return sys::Device::screenWidth() - 2 * bySize(60, 60, 55, 55); }
}  // namespace

const std::shared_ptr<ui::Label>& ZQVScanQrcodeViewController::helpLabel() {
  if (!helpLabel_) {
    helpLabel_ = makeLabel(squareTop() - 38, 13, bySize(14, 13, 12, 12));
    ui::TextRun run{"找不到二维码怎么办？", ui::Font::systemFont(bySize(14, 13, 12, 12)), kOrange};
    run.underline = true;
    ui::AttributedString text;
    text.append(run);
    text.alignment = ui::TextAlignment::Center;
    helpLabel_->setAttributedText(text);
    // Labels don't take touches by default, so the recognizer below would otherwise never fire.
    helpLabel_->setUserInteractionEnabled(true);
    std::weak_ptr<ZQVScanQrcodeViewController> weak = self<ZQVScanQrcodeViewController>();
    helpLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
      if (auto screen = weak.lock()) screen->helpLabelSignalTap();
    }));
  }
  return helpLabel_;
}

const std::shared_ptr<ui::Label>& ZQVScanQrcodeViewController::goPageTitleLabel() {
  if (!goPageTitleLabel_) {
    // Placed relative to the help label, as zorviLabel is to this one. Asking for one label
    // therefore creates those beneath it, and moving the help label moves the whole group.
    goPageTitleLabel_ = makeLabel(helpLabel()->frame().y() - 27, 17, bySize(17, 17, 16, 16));
    goPageTitleLabel_->setText("扫描登录页二维码进入 \"" + typeToText(pageType_) + "\"");
  }
  return goPageTitleLabel_;
}

const std::shared_ptr<ui::Label>& ZQVScanQrcodeViewController::zorviLabel() {
  if (!zorviLabel_) {
    const double size = bySize(17, 17, 16, 16);
    zorviLabel_ = makeLabel(goPageTitleLabel()->frame().y() - 27, 17, size);
    ui::AttributedString text;
    text.append({"用电脑登录 ", ui::Font::systemFont(size), ui::Color::white()});
    text.append({sys::Config::string("website"), ui::Font::systemFont(size), kOrange});
    text.alignment = ui::TextAlignment::Center;
    zorviLabel_->setAttributedText(text);
  }
  return zorviLabel_;
}

const std::shared_ptr<ui::Label>& ZQVScanQrcodeViewController::remindLabel() {
  if (!remindLabel_) {
    // startReading may write another text here; being created only once, the label keeps it when
    // the overlay is added again.
    remindLabel_ = makeLabel(squareTop() + squareEdge() + 15, 15, bySize(15, 15, 14, 14));
    remindLabel_->setText("将二维码放入框内，即可自动扫描");
  }
  return remindLabel_;
}

void ZQVScanQrcodeViewController::helpLabelSignalTap() { ZQVQrcodeHelpView::show(); }

// --- Codes ---

void ZQVScanQrcodeViewController::handleCode(const ParsedCode& code, const std::string& text) {
  // A code read just before the camera rested waits for the alert on screen to be answered.
  if (alert_) return;
  // Cleared first, so that a uuid from an earlier code can't be sent together with a later one.
  eventName_.clear();
  uuid_.clear();
  if (!code.website) return reportScanResult(text);
  eventName_ = code.eventName;
  uuid_ = code.uuid;
  // Other events of the website are not this screen's business.
  if (eventName_ == "login") askToSignIn();
}

// Shows the text of a code that isn't the website's, with a cancel button only. The text remains
// the last one taken, so after the answer the same code still in view doesn't raise the alert
// again.
void ZQVScanQrcodeViewController::reportScanResult(const std::string& text) {
  stopReading();
  if (!lastResult_) return;
  alert_ = std::make_shared<ui::AlertView>(
      "二维码扫描", text, std::static_pointer_cast<ui::AlertViewDelegate>(self<ZQVScanQrcodeViewController>()), "取消",
      std::vector<std::string>{});
  alert_->setTag(kForeignCodeAlertTag);
  alert_->show();
}

void ZQVScanQrcodeViewController::askToSignIn() {
  // The camera rests while the parent decides, so no other code pops up meanwhile.
  stopReading();
  // The cancel button has index 0 and the confirming one index 1, which is what the click handler
  // tests.
  alert_ = std::make_shared<ui::AlertView>(
      "确认登录", "确定在电脑上登录 " + sys::Config::string("website") + " 吗？",
      std::static_pointer_cast<ui::AlertViewDelegate>(self<ZQVScanQrcodeViewController>()), "取消",
      std::vector<std::string>{"确认登录"});
  alert_->setTag(kConfirmAlertTag);
  alert_->show();
}

void ZQVScanQrcodeViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
  // The tag is read before alert_ lets go, as that may be the last pointer to the alert. Clearing
  // alert_ lets handleCode accept codes again.
  const long tag = alertView.tag();
  alert_.reset();
  if (tag == kConfirmAlertTag) {
    if (buttonIndex == 1) qrCodeQue();
    else forgetCodeLater();
  }
  // The camera resumes after any answer, even while a confirmed request is still running. The code
  // just handled is not taken again meanwhile, because its text is still stored.
  startReading();
  initScanView();
}

// Covers an alert that goes away without a button press. The address is compared, so the late
// dismissal of an old alert can't clear a newer one.
void ZQVScanQrcodeViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alertView, int) {
  // An answer has already let it go.
  if (alert_.get() != &alertView) return;
  alert_.reset();
  if (alertView.tag() == kConfirmAlertTag) forgetCodeLater();
}

void ZQVScanQrcodeViewController::qrCodeQue() {
  // One confirmation at a time; both reply handlers reset the flag.
  if (sending_) return;
  sending_ = true;
  showWaitWithMessage("加载中....");
  sys::Json params = sys::Json::object();
  auto add = [&params](const char* key, const Text& value) {
    // Absent and empty values are left out entirely, so a scan opened without homework details
    // sends little more than the uuid.
    if (value && !value->empty()) params[key] = *value;
  };
  add("uuid", uuid_);
  add("studentUserId", studentUserId_);
  // The service's name for this field differs from the member's: the homework type travels as
  // redirectType.
  add("redirectType", homeworkType_);
  add("homeworkId", homeworkId_);
  add("questionId", questionId_);
  add("questionSubId", questionSubId_);
  if (!request_) request_ = ZQVQRCodeRequest::qrcodeRequestNetWork();
  std::weak_ptr<ZQVScanQrcodeViewController> weak = self<ZQVScanQrcodeViewController>();
  request_->qrcodeAction(
      [weak](const sys::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->sending_ = false;
        screen->closeWaitView();
        // No error is passed, so the call serves as a plain success notice.
        screen->showErr(nullptr, "扫描二维码成功");
        screen->forgetCodeLater();
      },
      [weak](const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->sending_ = false;
        screen->closeWaitView();
        screen->showErr(&error, "网络异常稍后重试");
        screen->forgetCodeLater();
      },
      params);
}

// Waiting keeps a code that is still before the camera from being taken again at once; afterwards
// the same code can be scanned for another try. The delayed call isn't tied to one code: it clears
// whichever text is stored when it runs.
void ZQVScanQrcodeViewController::forgetCodeLater() {
  std::weak_ptr<ZQVScanQrcodeViewController> weak = self<ZQVScanQrcodeViewController>();
  sys::MainLoop::shared().postDelayed(kForgetCodeSeconds, [weak] {
    if (auto screen = weak.lock()) screen->clearQrCodeStr();
  });
}
