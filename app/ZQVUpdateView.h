#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "foundation/FoundationHooks.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"

// The offer of a newer version: an alert for an optional update (style 1), a full-screen overlay
// in the key window for a forced one (style 2), which every screen brings back to the front.
class ZQVUpdateView : public ui::ViewController, public UpdateViewSource, public ui::AlertViewDelegate {
 public:
  using Completion = std::function<void(int buttonIndex)>;

  static std::shared_ptr<ZQVUpdateView> sharedUpdateView();
  // Forgets the shared view (between tests).
  static void resetShared();
  // Clears the icon badge and the scheduled local notifications, then shows the offer.
  static std::shared_ptr<ZQVUpdateView> showUpdateViewWithStyle(long style, const sys::Json& updateInfo,
                                                                Completion completion);

  const std::optional<sys::Json>& updateInfo() const { return updateInfo_; }
  void setUpdateInfo(std::optional<sys::Json> info) { updateInfo_ = std::move(info); }
  long currentStyle() const override { return currentStyle_; }
  void setCurrentStyle(long style) { currentStyle_ = style; }
  bool hasUpdateInfo() const override { return updateInfo_.has_value(); }
  std::shared_ptr<ui::View> updateView() override { return view(); }

  void showAlertView();
  void addBackgroundImage();
  void showInWindow();
  void addUpdateButton();
  void btnAction(int tag);
  // Fades the overlay out, removes it and forgets the shared instance.
  void dismiss();

  void loadView() override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

 private:
  std::optional<sys::Json> updateInfo_;
  long currentStyle_ = 0;
  Completion completion_;
  std::shared_ptr<ui::View> imageView_;
};
