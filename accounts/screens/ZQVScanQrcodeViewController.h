#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"
#include "ui/AlertView.h"

namespace kits {
class QrCapture;
}
namespace sys {
struct Error;
}
namespace ui {
class Label;
class NavigationController;
}  // namespace ui
class ScanView;
class ZQVQRCodeRequest;

// Scans the QR code on the sign-in page of the service's website and, once the parent confirms,
// signs the child in there ("/00/15") on the page that `pageType` names. Only codes that begin with
// the website's own QR sign-in address are taken; any other code is shown and refused.
class ZQVScanQrcodeViewController : public BaseViewController, public ui::AlertViewDelegate {
 public:
  using Text = std::optional<std::string>;
  static constexpr long kForeignCodeAlertTag = 17501;
  static constexpr long kConfirmAlertTag = 17502;
  // Seconds after a request (or a declined sign-in) before the same code is taken again.
  static constexpr double kForgetCodeSeconds = 30.0;
  static constexpr double kCameraDelay = 3.0;
  // Said under the scan square, in place of the hint, when this copy of the app cannot read codes
  // at all (its QR reader is missing): the camera does not start.
  static constexpr const char* kCannotReadCodes = "无法识别二维码，请重新安装岚舟网家长版";

  // What a scanned text says.
  struct ParsedCode {
    bool website = false;  // it begins with the website's QR sign-in address
    std::string eventName;
    std::string uuid;
  };

  // The only way in: makes the screen with the page type and the child's values (each may be
  // absent) and pushes it, animated, onto `fatherNavigationController`.
  static void scanQrcodeViewControllerPageType(std::int32_t pageType, const Text& studentUserId, const Text& homeworkType,
                                               const Text& homeworkId, const Text& questionId, const Text& questionSubId,
                                               const std::shared_ptr<ui::NavigationController>& fatherNavigationController);

  // The bar title and the page name of a page type.
  static std::string typeToTitle(std::int32_t pageType);
  static std::string typeToText(std::int32_t pageType);
  // The website's QR sign-in address, from the settings.
  static std::string websiteQrPrefix();
  // Splits a scanned text: the prefix must stand at its very start; what follows is
  // event name "/" session id.
  static ParsedCode parsersQrCode(const std::string& text, const std::string& prefix);

  ZQVScanQrcodeViewController();
  ~ZQVScanQrcodeViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  bool startReading();
  void stopReading();
  void initScanView();
  void reportScanResult(const std::string& text);
  // Sends the code of the last website sign-in; nothing while one is on its way.
  void qrCodeQue();
  void clearQrCodeStr();
  void helpLabelSignalTap();
  void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
  // However the alert went (answered, or taken down with the screen it was raised over), the next
  // code is taken; a sign-in left unconfirmed lets its code be read again later.
  void alertViewDidDismissWithButtonIndex(ui::AlertView& alertView, int buttonIndex) override;

  // --- Properties ---
  std::int32_t pageType() const { return pageType_; }
  const Text& studentUserId() const { return studentUserId_; }
  const Text& homeworkType() const { return homeworkType_; }
  const Text& homeworkId() const { return homeworkId_; }
  const Text& questionId() const { return questionId_; }
  const Text& questionSubId() const { return questionSubId_; }
  bool lastResult() const { return lastResult_; }
  const std::string& eventName() const { return eventName_; }
  const std::string& uuid() const { return uuid_; }
  Text qrCodeStr() const;
  bool isCapturing() const;
  bool isSending() const { return sending_; }
  const std::shared_ptr<ScanView>& scanerView() const { return scanerView_; }
  const std::shared_ptr<ui::Label>& zorviLabel();
  const std::shared_ptr<ui::Label>& goPageTitleLabel();
  const std::shared_ptr<ui::Label>& helpLabel();
  const std::shared_ptr<ui::Label>& remindLabel();
  // The alert on screen (asking to confirm, or showing a refused code), if any.
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

 private:
  struct CodeState;
  void cameraAllowed();
  void handleCode(const ParsedCode& code, const std::string& text);
  void askToSignIn();
  void forgetCodeLater();

  std::int32_t pageType_ = 0;
  Text studentUserId_, homeworkType_, homeworkId_, questionId_, questionSubId_;
  bool lastResult_ = false;
  bool sending_ = false;
  std::string eventName_, uuid_;
  // The last code taken, shared with the capture queue.
  std::shared_ptr<CodeState> codeState_;
  std::shared_ptr<kits::QrCapture> captureSession_;
  std::shared_ptr<ScanView> scanerView_;
  std::shared_ptr<ui::Label> zorviLabel_, goPageTitleLabel_, helpLabel_, remindLabel_;
  std::shared_ptr<ui::AlertView> alert_;
  std::shared_ptr<ZQVQRCodeRequest> request_;
};
