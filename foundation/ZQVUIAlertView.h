#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// Closure of an alert or action sheet: the caller's tag and the tapped button's index.
using ZQVAlertButtonBlock = std::function<void(long tag, long buttonIndex)>;

// One call asks a question with an alert: the alert controller from system 9.0 on, the older alert
// view before. Button indexes: cancel 0, other title i → i + 1. Each alert hands its answer to the
// closure and tag it was shown with, also while a later alert is up.
class ZQVUIAlertView {
 public:
  static void showViewController(const std::shared_ptr<ui::ViewController>& controller, ZQVAlertButtonBlock buttonBlock,
                                 long alerViewTag, const std::string& alerViewTitle,
                                 const std::string& cancelButtonTitle, const std::string& message,
                                 const std::optional<std::vector<std::string>>& otherButtonTitles);
  // The two paths (the older view shows at most ten other titles).
  static void viewController(const std::shared_ptr<ui::ViewController>& controller, ZQVAlertButtonBlock buttonBlock,
                             long tag, const std::string& title, const std::string& cancelButtonTitle,
                             const std::string& message, const std::optional<std::vector<std::string>>& otherButtonTitles);
  static void alertViewController(const std::shared_ptr<ui::ViewController>& controller, ZQVAlertButtonBlock buttonBlock,
                                  long tag, const std::string& title, const std::string& cancelButtonTitle,
                                  const std::string& message,
                                  const std::optional<std::vector<std::string>>& otherButtonTitles);
  // The closure and tag of the last call.
  static ZQVAlertButtonBlock actionSheetBlock();
  static long itemTag();
  // The objects up to the first null, as a list that can grow.
  static std::vector<std::string> arrayWithObjects(std::initializer_list<const char*> objects);
};

// The same for an action sheet. Button indexes: other title i → i, cancel → number of other titles.
class ZQVUIActionSheet {
 public:
  static void showViewController(const std::shared_ptr<ui::ViewController>& controller, ZQVAlertButtonBlock buttonBlock,
                                 long actionSheetTag, const std::string& actionSheetTitle,
                                 const std::string& cancelButtonTitle, const std::string& message,
                                 const std::optional<std::vector<std::string>>& otherButtonTitles);
  static void viewController(const std::shared_ptr<ui::ViewController>& controller, ZQVAlertButtonBlock buttonBlock,
                             long tag, const std::string& title, const std::string& cancelButtonTitle,
                             const std::string& message, const std::optional<std::vector<std::string>>& otherButtonTitles);
  static void alertViewController(const std::shared_ptr<ui::ViewController>& controller, ZQVAlertButtonBlock buttonBlock,
                                  long tag, const std::string& title, const std::string& cancelButtonTitle,
                                  const std::string& message,
                                  const std::optional<std::vector<std::string>>& otherButtonTitles);
  static ZQVAlertButtonBlock actionSheetBlock();
  static long itemTag();
  // The objects up to the first null, as a list that can grow.
  static std::vector<std::string> arrayWithObjects(std::initializer_list<const char*> objects);
};

// Whether the system version takes the alert-controller path (9.0 and later).
bool usesAlertController();
