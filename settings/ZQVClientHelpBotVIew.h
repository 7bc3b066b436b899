#pragma once
#include <functional>
#include <memory>
#include <mutex>

#include "ui/View.h"

namespace ui {
class Button;
}

// The bar at the foot of the help list and the help article: "客服热线" at the left and "意见反馈"
// at the right. It only reports the taps; the screen that shows it decides what they do. It sits
// 49 points high above the bottom of a screen under a 64-point navigation bar.
class ZQVClientHelpBotVIew : public ui::View {
 public:
  using Block = std::function<void()>;
  static constexpr double kHeight = 49;

  ZQVClientHelpBotVIew();
  static std::shared_ptr<ZQVClientHelpBotVIew> create();

  // Either may stay unset; its button then does nothing.
  Block callClientHelpBlock() const;
  void setCallClientHelpBlock(Block block);
  Block feedBackClientHelpBlock() const;
  void setFeedBackClientHelpBlock(Block block);

  void button1Click();
  void button2Click();

  const std::shared_ptr<ui::Button>& callButton() const { return button1_; }
  const std::shared_ptr<ui::Button>& feedbackButton() const { return button2_; }
  const char* className() const override { return "ZQVClientHelpBotVIew"; }

 private:
  void showSubView();

  mutable std::mutex mutex_;
  Block callClientHelpBlock_;
  Block feedBackClientHelpBlock_;
  std::shared_ptr<ui::Button> button1_;
  std::shared_ptr<ui::Button> button2_;
};
