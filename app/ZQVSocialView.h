#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
class Control;
}  // namespace ui

// Hears which platform the share panel's user chose, or "" for cancel.
class ZQVSocialViewDelegate {
 public:
  virtual ~ZQVSocialViewDelegate() = default;
  virtual void socialViewClick(const std::string& name) = 0;
};

// The app's own share panel: a dimmed backdrop over the key window with a white sheet of platform
// buttons (three to a row) and a cancel button. It removes itself after any choice.
class ZQVSocialView : public ui::View {
 public:
  static constexpr double kRowHeight = 100;

  // A panel offering the platforms installed now, in the panel's order; "sina" is always offered.
  static std::shared_ptr<ZQVSocialView> initWithFrame(const ui::Rect& frame = {});

  // The label and picture of a platform name ("" for a name the panel does not know).
  static std::string labelForName(const std::string& name);
  static std::string pictureForName(const std::string& name);

  const std::vector<std::string>& snsNames() const { return snsNames_; }
  void setDelegate(std::weak_ptr<ZQVSocialViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Builds the sheet and adds the panel to the key window.
  void showSocialView();

  const std::shared_ptr<ui::View>& sheetView() const { return sheet_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancel_; }
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

  // A tap that lands on the backdrop or the sheet, not on a button, cancels; a drag does not.
  void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
  const char* className() const override { return "ZQVSocialView"; }

 private:
  void onClick(ui::Control& button);
  void finish(const std::string& name);

  std::vector<std::string> snsNames_;
  std::weak_ptr<ZQVSocialViewDelegate> delegate_;
  std::shared_ptr<ui::View> sheet_;
  std::shared_ptr<ui::Button> cancel_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
};
