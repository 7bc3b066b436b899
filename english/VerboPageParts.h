#pragma once
// What the section's full-screen pages share: their screen on the reading frame, the dashed rules of
// their lists and the leave question.
#include <functional>
#include <memory>
#include <string>

#include "readalong/ZQVLinkReadViewController.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class NavigationController;
}  // namespace ui

// A full-screen page of the section on the reading frame. The frame draws the page's picture and its
// clear 44-point top bar (left button and title); the page names both pictures when it is made and
// sets the title. The pages watch no phone calls; which of the frame's white table panel and bottom
// bar a page keeps is its own choice.
class VerboPageScreen : public ZQVLinkReadViewController {
 public:
  // An empty `bgImageName` leaves the background without a picture.
  VerboPageScreen(std::string bgImageName, std::string topLeftButtonImageName);

  void callCenterCeater() override {}
  void deregisterCallHandler() override {}

 protected:
  // The top bar's left button moved to the bar's right end (the section's leave button), `y` from
  // the bar's top, or higher where the bar would not hold it whole there; its size stays.
  void moveTopLeftButtonToRight(double y);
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
