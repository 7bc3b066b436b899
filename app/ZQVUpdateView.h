#pragma once
#include <memory>
#include <optional>

#include "foundation/FoundationHooks.h"
#include "sys/Json.h"
#include "ui/ViewController.h"

// The version-update screen: an alert for an optional update (style 1), a full-screen view in the
// key window for a forced one (style 2). The version check fills it later; this holds its state.
class ZQVUpdateView : public ui::ViewController, public UpdateViewSource {
 public:
  static std::shared_ptr<ZQVUpdateView> sharedUpdateView();

  const std::optional<sys::Json>& updateInfo() const { return updateInfo_; }
  void setUpdateInfo(std::optional<sys::Json> info) { updateInfo_ = std::move(info); }
  long currentStyle() const override { return currentStyle_; }
  void setCurrentStyle(long style) { currentStyle_ = style; }

  bool hasUpdateInfo() const override { return updateInfo_.has_value(); }
  std::shared_ptr<ui::View> updateView() override { return view(); }

 private:
  std::optional<sys::Json> updateInfo_;
  long currentStyle_ = 0;
};
