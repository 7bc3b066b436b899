#pragma once
// Parts the section's full-screen pages share: the full-screen picture with the clear 44-point top
// bar (left button and title), the dashed rules of its lists and the leave question.
#include <functional>
#include <memory>
#include <string>

#include "readalong/ZQVLinkReadViewController.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
}  // namespace ui

// A full-screen page of the section on the reading frame: the page draws its own picture, bar and
// list (VerboPageChrome and its table), so the frame's picture, bar, white table panel and bottom bar
// are not made (they drew under the page a second time and answered the page's rows themselves), and
// the page keeps no call observer.
class VerboPageScreen : public ZQVLinkReadViewController {
 public:
  void createBgImageView() override {}
  void createTopView() override {}
  void createTableView() override {}
  void createBotView() override {}
  void callCenterCeater() override {}
  void deregisterCallHandler() override {}
  void botButtonClick() override {}
};

struct VerboPageChrome {
  std::shared_ptr<ui::ImageView> bgImageView;
  std::shared_ptr<ui::View> topView;
  std::shared_ptr<ui::Button> topLeftButton;
  std::shared_ptr<ui::Label> topTitleLabel;

  // A full-screen picture (none for an empty name), then the clear bar (0, 0, screen width, 44)
  // with the button (picture width + 20 wide) calling `leftAction` and the title between.
  void build(ui::View& root, const std::string& bgImageName, const std::string& topLeftButtonImageName,
             std::function<void()> leftAction);
  // The button moved to the right end of the bar (the section's leave button), `y` from the top.
  void moveLeftButtonToRight(double y);
};

// A dashed rule drawn over the whole view: dashes of `lineLength` and gaps of `lineSpacing`, as
// thick as the view is high.
class VerboDashLineView : public ui::View {
 public:
  VerboDashLineView(double lineLength, double lineSpacing, const ui::Color& color);
  void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
  double lineLength() const { return lineLength_; }
  const char* className() const override { return "VerboDashLineView"; }

 private:
  double lineLength_;
  double lineSpacing_;
  ui::Color color_;
};
void drawDashLine(const std::shared_ptr<ui::View>& view, double lineLength, double lineSpacing,
                  const ui::Color& lineColor);

// "确定退出《我是词骁》吗?" with "取消" and "确定"; "确定" pops the navigation controller holding
// the section's entry box, when it still lives.
void askToLeaveVerbo(std::weak_ptr<ui::NavigationController> boxNavigationController,
                     std::function<void()> beforeLeaving = {});
