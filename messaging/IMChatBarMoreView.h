#pragma once
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class Control;
}  // namespace ui

class IMChatBarMoreView;

// The panel itself sends only the first two; the chat screen answers the others, which no key offers.
class IMChatBarMoreViewDelegate {
 public:
  virtual ~IMChatBarMoreViewDelegate() = default;
  virtual void moreViewTakePicAction(IMChatBarMoreView& moreView) {}
  virtual void moreViewPhotoAction(IMChatBarMoreView& moreView) {}
  virtual void moreViewLocationAction(IMChatBarMoreView& moreView) {}
  virtual void moreViewVideoAction(IMChatBarMoreView& moreView) {}
  virtual void moreViewAudioCallAction(IMChatBarMoreView& moreView) {}
};

// The panel under the chat input row that the more key opens: "图片" (album) and "拍照" (camera).
// It only tells its delegate (held weakly) which was chosen. The type (1 group, 0 one-to-one)
// does not change it.
class IMChatBarMoreView : public ui::View {
 public:
  static constexpr double kHeight = 113;

  static std::shared_ptr<IMChatBarMoreView> create(const ui::Rect& frame, int type);
  explicit IMChatBarMoreView(const ui::Rect& frame);

  std::shared_ptr<IMChatBarMoreViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<IMChatBarMoreViewDelegate>& d) { delegate_ = d; }

  // The album and camera keys with their names; makes the panel 113 points high.
  void customeSubviewsForType(int type);

  void photoAction(ui::Control&);
  void takePicAction(ui::Control&);

  const std::shared_ptr<ui::Button>& photoButton() const { return photoButton_; }
  const std::shared_ptr<ui::Button>& takePicButton() const { return takePicButton_; }
  const char* className() const override { return "IMChatBarMoreView"; }

 private:
  std::shared_ptr<ui::Button> key(const ui::Rect& frame, const char* image, void (IMChatBarMoreView::*action)(ui::Control&));
  void clearKeys();
  std::weak_ptr<IMChatBarMoreViewDelegate> delegate_;
  std::shared_ptr<ui::Button> photoButton_, takePicButton_;
};
