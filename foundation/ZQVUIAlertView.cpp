/*
 * Asks the user a question by alert or action sheet and reports the tapped button's index with the
 * caller's tag. The system version selects between the older views and the alert controller, and
 * both paths take the same arguments. Each path first records its closure and tag as the latest
 * call, then builds the dialog with its own copies, so an answer doesn't depend on that record.
 * Alerts and sheets keep separate records and number their buttons differently.
 */
#include "foundation/ZQVUIAlertView.h"

#include <algorithm>
#include <cstdlib>

#include "sys/Device.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"

namespace {

// The most recent call's closure and tag, kept just for the getters; a later call overwrites them.
// Before the first call the closure is empty and the tag 0.
struct LastCall {
  ZQVAlertButtonBlock block;
  long tag = 0;
};
LastCall& lastAlert() {
  static LastCall last;
  return last;
}
LastCall& lastSheet() {
  static LastCall last;
  return last;
}

// Caps the list for the older views: twelve titles give the first ten, and a missing list gives an
// empty one. Taking the minimum also keeps the end iterator inside a shorter list.
std::vector<std::string> firstTen(const std::optional<std::vector<std::string>>& titles) {
  if (!titles) return {};
  std::vector<std::string> out(titles->begin(), titles->begin() + std::min<std::size_t>(titles->size(), 10));
  return out;
}

// The alert-controller path of both classes; `otherIndex` maps a title's position to its index.
void presentController(const std::shared_ptr<ui::ViewController>& controller, const ZQVAlertButtonBlock& block, long tag,
                       const std::string& title, const std::string& cancelButtonTitle, const std::string& message,
                       const std::optional<std::vector<std::string>>& otherButtonTitles, ui::AlertControllerStyle style,
                       std::function<long(long)> otherIndex, long cancelIndex) {
  auto alert = std::make_shared<ui::AlertController>(title, message, style);
  // A missing list counts as an empty one, which leaves the cancel button alone.
  auto others = otherButtonTitles.value_or(std::vector<std::string>{});
  for (const auto& other : others) {
    // The handler runs after this function has returned, so it captures the block, the titles and
    // the index mapping by value.
    alert->addAction({other, ui::AlertActionStyle::Default, [block, tag, others, otherIndex](const ui::AlertAction& a) {
                        // The position is looked up by title, so two equal titles both report the
                        // index of the first.
                        auto it = std::find(others.begin(), others.end(), a.title);
                        if (block) block(tag, otherIndex(long(it - others.begin())));
                      }});
  }
  // Cancel has its own index passed in, because alerts count it first and sheets count it last.
  alert->addAction({cancelButtonTitle, ui::AlertActionStyle::Cancel, [block, tag, cancelIndex](const ui::AlertAction&) {
                      if (block) block(tag, cancelIndex);
                    }});
  // Without a controller nothing is presented, and the block is then not called.
  if (controller) controller->presentViewController(alert, true);
}

// Keeps the convention of null-terminated argument lists: {"A", nullptr, "B"} gives just "A". The
// texts are copied, so the result doesn't depend on the pointers afterwards.
std::vector<std::string> objectsUpToNull(std::initializer_list<const char*> objects) {
  std::vector<std::string> list;
  for (const char* object : objects) {
    if (!object) break;
    list.emplace_back(object);
  }
  return list;
}

}  // namespace

// Compares as a number because as text "10.0" would sort before "9.0". atof stops at a second dot,
// so "9.3.5" reads as 9.3; a text that doesn't start with a number reads as 0 and takes the older
// path.
bool usesAlertController() { return std::atof(sys::Device::systemVersion().c_str()) >= 9.0; }

// --- Alert ---

void ZQVUIAlertView::showViewController(const std::shared_ptr<ui::ViewController>& controller,
                                        ZQVAlertButtonBlock buttonBlock, long tag, const std::string& title,
                                        const std::string& cancelButtonTitle, const std::string& message,
                                        const std::optional<std::vector<std::string>>& others) {
  (usesAlertController() ? alertViewController : viewController)(controller, std::move(buttonBlock), tag, title,
                                                                  cancelButtonTitle, message, others);
}

// The controller is left unnamed because this alert shows itself and needs no presenter.
void ZQVUIAlertView::viewController(const std::shared_ptr<ui::ViewController>&, ZQVAlertButtonBlock buttonBlock, long tag,
                                    const std::string& title, const std::string& cancelButtonTitle,
                                    const std::string& message, const std::optional<std::vector<std::string>>& others) {
  // Copied rather than moved, since the button closure below needs the block too.
  lastAlert() = {buttonBlock, tag};
  auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), cancelButtonTitle,
                                               firstTen(others));
  // Has to be set before the alert is answered: the closure reads the tag back from the view.
  alert->setTag(tag);
  // The alert's own closure and tag answer it, whatever was asked after it.
  alert->onButton = [buttonBlock](ui::AlertView& view, int index) {
    if (buttonBlock) buttonBlock(view.tag(), index);
  };
  alert->show();
}

void ZQVUIAlertView::alertViewController(const std::shared_ptr<ui::ViewController>& controller,
                                         ZQVAlertButtonBlock buttonBlock, long tag, const std::string& title,
                                         const std::string& cancelButtonTitle, const std::string& message,
                                         const std::optional<std::vector<std::string>>& others) {
  lastAlert() = {buttonBlock, tag};
  // Other titles move up by one to leave 0 for cancel: with "A" and "B", cancel reports 0, "A" 1
  // and "B" 2.
  presentController(controller, buttonBlock, tag, title, cancelButtonTitle, message, others,
                    ui::AlertControllerStyle::Alert, [](long i) { return i + 1; }, 0);
}

ZQVAlertButtonBlock ZQVUIAlertView::actionSheetBlock() { return lastAlert().block; }
long ZQVUIAlertView::itemTag() { return lastAlert().tag; }
std::vector<std::string> ZQVUIAlertView::arrayWithObjects(std::initializer_list<const char*> objects) {
  return objectsUpToNull(objects);
}

// --- Action sheet ---

void ZQVUIActionSheet::showViewController(const std::shared_ptr<ui::ViewController>& controller,
                                          ZQVAlertButtonBlock buttonBlock, long tag, const std::string& title,
                                          const std::string& cancelButtonTitle, const std::string& message,
                                          const std::optional<std::vector<std::string>>& others) {
  (usesAlertController() ? alertViewController : viewController)(controller, std::move(buttonBlock), tag, title,
                                                                  cancelButtonTitle, message, others);
}

// The message is left unnamed: the sheet on this path is built from a title and buttons, so the
// text isn't shown.
void ZQVUIActionSheet::viewController(const std::shared_ptr<ui::ViewController>& controller,
                                      ZQVAlertButtonBlock buttonBlock, long tag, const std::string& title,
                                      const std::string& cancelButtonTitle, const std::string&,
                                      const std::optional<std::vector<std::string>>& others) {
  lastSheet() = {buttonBlock, tag};
  auto sheet = std::make_shared<ui::ActionSheet>(title, std::weak_ptr<ui::ActionSheetDelegate>(), cancelButtonTitle,
                                                 std::nullopt, firstTen(others));
  sheet->setTag(tag);
  sheet->onButton = [buttonBlock](ui::ActionSheet& view, int index) {
    if (buttonBlock) buttonBlock(view.tag(), index);
  };
  // The sheet needs a view to appear in, so without a controller it isn't shown and the block
  // isn't called.
  if (controller) sheet->showInView(controller->view());
}

void ZQVUIActionSheet::alertViewController(const std::shared_ptr<ui::ViewController>& controller,
                                           ZQVAlertButtonBlock buttonBlock, long tag, const std::string& title,
                                           const std::string& cancelButtonTitle, const std::string& message,
                                           const std::optional<std::vector<std::string>>& others) {
  lastSheet() = {buttonBlock, tag};
  // Cancel follows the other titles, whose indexes stay as they are: with "A" and "B" they report
  // 0 and 1, and cancel 2. With no list cancel is 0.
  long cancelIndex = others ? long(others->size()) : 0;
  presentController(controller, buttonBlock, tag, title, cancelButtonTitle, message, others,
                    ui::AlertControllerStyle::ActionSheet, [](long i) { return i; }, cancelIndex);
}

ZQVAlertButtonBlock ZQVUIActionSheet::actionSheetBlock() { return lastSheet().block; }
long ZQVUIActionSheet::itemTag() { return lastSheet().tag; }
std::vector<std::string> ZQVUIActionSheet::arrayWithObjects(std::initializer_list<const char*> objects) {
  return objectsUpToNull(objects);
}
