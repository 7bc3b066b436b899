#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class AlertPanel;
class AlertView;
class ActionSheet;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {}
  virtual void alertViewWillDismissWithButtonIndex(AlertView&, int buttonIndex) {}
  virtual void alertViewDidDismissWithButtonIndex(AlertView&, int buttonIndex) {}
};

// The older alert: a title, a message and buttons, the cancel button first (index 0) and the
// others after it in order. A tap tells the delegate (held weakly) and the closure, then the
// alert goes away.
class AlertView : public View {
 public:
  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
            std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
  ~AlertView() override;

  std::function<void(AlertView&, int buttonIndex)> onButton;
  void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }

  int addButtonWithTitle(const std::string& title);
  int numberOfButtons() const { return int(titles_.size()); }
  int cancelButtonIndex() const { return cancelIndex_; }
  int firstOtherButtonIndex() const;
  std::string buttonTitleAtIndex(int index) const;
  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle style) { style_ = style; }
  // The text typed into input line `index` (0, or 1 for the password of the login style).
  std::string textAtIndex(int index) const;
  void setTextAtIndex(int index, const std::string& text);

  // Shows the alert over everything on the key window. It belongs to the screen on top then, and
  // goes (answered by no button) when that screen leaves the window, unless it outlives screens.
  void show();
  // An alert of the whole application (a version, a device, a sign-out's notice) stays whatever
  // screens come and go; set before show().
  void setOutlivesScreen(bool outlives) { outlivesScreen_ = outlives; }
  bool outlivesScreen() const { return outlivesScreen_; }
  void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
  bool isVisible() const { return visible_; }
  // The visible alerts, oldest first.
  static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
  const char* className() const override { return "AlertView"; }

 private:
  void tapped(int index);
  std::string title_, message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> titles_;
  int cancelIndex_ = -1;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::shared_ptr<AlertPanel> panel_;
  std::vector<std::string> pendingTexts_;
  bool visible_ = false;
  bool outlivesScreen_ = false;
};

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int buttonIndex) {}
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int buttonIndex) {}
};

// The older action sheet: the destructive button first, the others in order, the cancel button
// last; it slides up from the bottom of the view's window. Like an alert, it belongs to the screen
// on top when it shows and goes with it.
class ActionSheet : public View {
 public:
  ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::optional<std::string> cancelButtonTitle,
              std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles);

  std::function<void(ActionSheet&, int buttonIndex)> onButton;
  int numberOfButtons() const { return int(titles_.size()); }
  int cancelButtonIndex() const { return cancelIndex_; }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  std::string buttonTitleAtIndex(int index) const;
  const std::string& title() const { return title_; }

  void showInView(const std::shared_ptr<View>& view);
  void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
  bool isVisible() const { return visible_; }
  const char* className() const override { return "ActionSheet"; }

 private:
  std::string title_;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  std::vector<std::string> titles_;
  int cancelIndex_ = -1, destructiveIndex_ = -1;
  std::shared_ptr<AlertPanel> panel_;
  bool visible_ = false;
};

}  // namespace ui
