#pragma once
#include <functional>
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class ViewController;
class ImageView;
class Label;
}  // namespace ui

// The page a tab screen lays over its content while nobody is signed in: a picture, "你还没有登录"
// and the button "登录/注册", which runs the given closure.
class ZQVPromptLoginView : public ui::View {
 public:
  // The frame given is replaced by the page's own: the screen's width, its height less the bars.
  static std::shared_ptr<ZQVPromptLoginView> initWithFrame(const ui::Rect& frame, std::function<void()> loadingBlock);

  void goLogin();

  // What a tab screen does to decide again (on loading, after a sign-in or a sign-out): takes the
  // prompt it holds off, and while nobody with a user id is signed in lays it over the screen's view,
  // made once with a button that presents the sign-in screen from `screen`.
  static void loginView(const std::shared_ptr<ui::ViewController>& screen, std::shared_ptr<ZQVPromptLoginView>& prompt);

  const std::function<void()>& block() const { return block_; }
  void setBlock(std::function<void()> block) { block_ = std::move(block); }
  const std::shared_ptr<ui::View>& contentBox() const { return contentBox_; }
  const std::shared_ptr<ui::Label>& promptLabel() const { return promptLabel_; }
  const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
  const char* className() const override { return "ZQVPromptLoginView"; }

 private:
  void creationView();

  std::function<void()> block_;
  std::shared_ptr<ui::View> contentBox_;
  std::shared_ptr<ui::ImageView> pictureView_;
  std::shared_ptr<ui::Label> promptLabel_;
  std::shared_ptr<ui::Button> loginButton_;
};
