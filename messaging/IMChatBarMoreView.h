#pragma once
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class Control;
}  // namespace ui

class IMChatBarMoreView;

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

  // The panel in use: the album and camera keys with their names, 113 points high.
  void customeSubviewsForType(int type);
  // A fuller panel: album, location, camera and video keys of 60 points in one row, and for
  // type 0 an audio-call key on a second row.
  void setupSubviewsForType(int type);

  void photoAction(ui::Control&);
  void takePicAction(ui::Control&);
  void locationAction(ui::Control&);
  void takeVideoAction(ui::Control&);
  void takeAudioCallAction(ui::Control&);

  const std::shared_ptr<ui::Button>& photoButton() const { return photoButton_; }
  const std::shared_ptr<ui::Button>& takePicButton() const { return takePicButton_; }
  const std::shared_ptr<ui::Button>& locationButton() const { return locationButton_; }
  const std::shared_ptr<ui::Button>& videoButton() const { return videoButton_; }
  const std::shared_ptr<ui::Button>& audioCallButton() const { return audioCallButton_; }
  const char* className() const override { return "IMChatBarMoreView"; }

 private:
  std::shared_ptr<ui::Button> key(const ui::Rect& frame, const char* image, void (IMChatBarMoreView::*action)(ui::Control&));
  void clearKeys();
  std::weak_ptr<IMChatBarMoreViewDelegate> delegate_;
  std::shared_ptr<ui::Button> photoButton_, takePicButton_, locationButton_, videoButton_, audioCallButton_;
};
