#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Text.h"
#include "ui/View.h"

// The empty-state view: a picture, lines of grey text and an optional green button, centred as one
// block on the screens' grey.
class ZQVNODataErrView : public ui::View {
 public:
  using LoadBlock = std::function<void()>;
  using ui::View::View;

  // Ready-made kinds.
  // A child not in a class, without picture, in the given frame; the button "加入班级" runs `block`.
  static std::shared_ptr<ZQVNODataErrView> classNoImageDataErrViewBolck(LoadBlock block, const ui::Rect& frame);
  // Not in a class, with the picture, screen-sized under the bar.
  static std::shared_ptr<ZQVNODataErrView> classNoDataErrViewBolck(LoadBlock block);
  // No favourites yet.
  static std::shared_ptr<ZQVNODataErrView> storeNoDataErrViewBolck();
  // One line of text under the picture (the base screen's no-content view).
  static std::shared_ptr<ZQVNODataErrView> initWithFrame(const ui::Rect& frame, const std::string& title);

  // The layouts; each adds its block once (call one of them on a new view).
  void createView(const std::vector<ui::AttributedString>& texts);
  void createViewNoImageNoButton(const std::vector<ui::AttributedString>& texts);
  void createView(const std::vector<ui::AttributedString>& texts, const std::string& buttonText, LoadBlock buttonBlock);
  void createViewNoImage(const std::vector<ui::AttributedString>& texts, const std::string& buttonText,
                         LoadBlock buttonBlock);
  void createView(const std::vector<ui::AttributedString>& texts, const std::string& buttonText,
                  const std::string& image, LoadBlock buttonBlock);

  // Run by the button.
  LoadBlock loadBlock;
  // The block holding picture, lines and button.
  const std::shared_ptr<ui::View>& container() const { return container_; }
  const char* className() const override { return "ZQVNODataErrView"; }

  // The ordinary text font: 15/15/14/14 by screen height.
  static ui::Font ordinaryFont();

 private:
  std::shared_ptr<ui::View> container_;
};
