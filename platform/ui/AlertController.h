#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class AlertPanel;

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { ActionSheet, Alert };

struct AlertAction {
  std::string title;
  AlertActionStyle style = AlertActionStyle::Default;
  std::function<void(const AlertAction&)> handler;
};

// The newer alert and action sheet, presented as a controller. A tap dismisses it, then runs the
// action's handler. The cancel action goes last in a sheet and first of two in an alert. It belongs
// to the screen it came over and is dismissed, running no handler, when that screen leaves.
class AlertController : public ViewController {
 public:
  AlertController(std::string title, std::string message, AlertControllerStyle style);

  void addAction(AlertAction action);
  const std::vector<AlertAction>& actions() const { return actions_; }
  void addTextField(std::string placeholder = {}, bool secure = false);
  std::vector<std::string> textFieldTexts() const;
  AlertControllerStyle preferredStyle() const { return style_; }
  const std::string& message() const { return message_; }
  // Taps the action at `index` in the order added, as a person would.
  void tapAction(std::size_t index);

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  std::string message_;
  AlertControllerStyle style_;
  std::vector<AlertAction> actions_;
  std::vector<std::pair<std::string, bool>> fields_;
  std::shared_ptr<AlertPanel> panel_;
};

}  // namespace ui
