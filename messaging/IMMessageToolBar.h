#pragma once
#include <memory>
#include <string>

#include "messaging/IMFaceView.h"
#include "ui/Image.h"
#include "ui/TextView.h"
#include "ui/View.h"

class IMMessageTextView;
class IMRecordView;
class IMChatBarMoreView;
namespace ui {
class Button;
class Control;
class ImageView;
struct KeyboardInfo;
}  // namespace ui

// What the input bar reports to its chat screen; every operation but the first is optional.
class IMMessageToolBarDelegate {
 public:
  virtual ~IMMessageToolBarDelegate() = default;
  virtual void didChangeFrameToHeight(double toHeight) = 0;
  virtual void didStyleChangeToRecord(bool changedToRecord) {}
  virtual void inputTextViewDidBeginEditing(IMMessageTextView& messageInputTextView) {}
  virtual void inputTextViewWillBeginEditing(IMMessageTextView& messageInputTextView) {}
  virtual void inputTextIsAt(IMMessageTextView& messageInputTextView) {}
  // The bar sends a text only when this is answered (true): without it the text stays.
  virtual bool answersDidSendText() const { return false; }
  virtual void didSendText(const std::string& text) {}
  virtual void didSendFace(const std::string& face) {}
  virtual void didStartRecordingVoiceAction(ui::View& recordView) {}
  virtual void didCancelRecordingVoiceAction(ui::View& recordView) {}
  virtual void didFinishRecoingVoiceAction(ui::View& recordView) {}
  virtual void didDragOutsideAction(ui::View& recordView) {}
  virtual void didDragInsideAction(ui::View& recordView) {}
};

// The chat's input bar: a row with the typing/talking switch, the growing text field (or the
// hold-to-talk button), the face key and the more key, and below it room for the keyboard, the
// face panel or the more panel. It sends nothing itself: it tells its delegate (held weakly).
// Make it with create(); it is laid out when it is first placed in a view.
class IMMessageToolBar : public ui::View, public ui::TextViewDelegate, public IMFaceDelegate {
 public:
  static constexpr double kMaxTextInputViewHeight = 200;
  enum KeyTag { kStyleKey = 0, kFaceKey = 1, kMoreKey = 2 };

  static std::shared_ptr<IMMessageToolBar> create(const ui::Rect& frame);
  explicit IMMessageToolBar(const ui::Rect& frame);
  ~IMMessageToolBar() override;
  static double defaultHeight() { return 46; }

  // A height below 46 becomes 46.
  void setFrame(const ui::Rect& frame);
  std::shared_ptr<IMMessageToolBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<IMMessageToolBarDelegate>& d) { delegate_ = d; }

  void setMoreView(std::shared_ptr<ui::View> view) { moreView_ = std::move(view); }
  void setFaceView(std::shared_ptr<ui::View> view) { faceView_ = std::move(view); }
  void setRecordView(std::shared_ptr<ui::View> view) { recordView_ = std::move(view); }
  const std::shared_ptr<ui::View>& moreView() const { return moreView_; }
  const std::shared_ptr<ui::View>& faceView() const { return faceView_; }
  const std::shared_ptr<ui::View>& recordView() const { return recordView_; }
  void setBackgroundImage(ui::ImagePtr image);
  void setToolbarBackgroundImage(ui::ImagePtr image);

  double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
  // At most 200.
  void setMaxTextInputViewHeight(double height);

  const std::shared_ptr<IMMessageTextView>& inputTextView() const { return inputTextView_; }
  const std::shared_ptr<ui::View>& toolbarView() const { return toolbarView_; }
  const std::shared_ptr<ui::Button>& styleChangeButton() const { return styleChangeButton_; }
  const std::shared_ptr<ui::Button>& faceButton() const { return faceButton_; }
  const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
  const std::shared_ptr<ui::Button>& recordButton() const { return recordButton_; }
  const std::shared_ptr<ui::View>& activityButtomView() const { return activityButtomView_; }
  bool isShowButtomView() const { return isShowButtomView_; }
  std::size_t currentLocation() const { return currentLocation_; }

  // Puts a chosen member name (and a blank) where the "@" asked for it; the cursor follows it.
  void setTextViewTextWithAt(const std::string& name);
  // Ends the record overlay without telling the delegate.
  void cancelTouchRecord();
  // Dismisses the keyboard and any panel.
  bool endEditing(bool force);

  void buttonAction(ui::Control& key);
  void recordButtonTouchDown(ui::Control&);
  void recordButtonTouchUpInside(ui::Control&);
  void recordButtonTouchUpOutside(ui::Control&);
  void recordDragOutside(ui::Control&);
  void recordDragInside(ui::Control&);

  // Text view delegate.
  std::optional<bool> textViewShouldBeginEditing(ui::TextView& textView) override;
  void textViewDidBeginEditing(ui::TextView& textView) override;
  void textViewDidEndEditing(ui::TextView& textView) override;
  std::optional<bool> textViewShouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                                      const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;

  // Face panel.
  void selectedFacialView(const std::string& face, bool isDelete) override;
  void sendFace() override;

  void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;
  const char* className() const override { return "IMMessageToolBar"; }

 private:
  void setupConfigure();
  void setupSubviews();
  double getTextViewContentH(const ui::TextView& textView) const;
  void willShowInputTextViewToHeight(double toHeight);
  void willShowBottomHeight(double bottomHeight);
  void willShowBottomView(const std::shared_ptr<ui::View>& bottomView);
  void willShowKeyboardFromFrame(const ui::Rect& beginFrame, const ui::Rect& toFrame);
  void keyboardWillChangeFrame(const ui::KeyboardInfo& info);
  void swapToVoice(bool voice);
  void sendCurrentText();
  void remeasure();
  void reportHeight();

  std::weak_ptr<IMMessageToolBarDelegate> delegate_;
  std::shared_ptr<IMMessageTextView> inputTextView_;
  std::shared_ptr<ui::ImageView> backgroundImageView_;
  std::shared_ptr<ui::ImageView> toolbarBackgroundImageView_;
  std::shared_ptr<ui::View> toolbarView_;
  double maxTextInputViewHeight_ = kMaxTextInputViewHeight;
  double previousTextViewContentHeight_ = 0;
  std::shared_ptr<ui::View> recordView_;
  std::shared_ptr<ui::Button> recordButton_;
  std::shared_ptr<ui::View> moreView_;
  std::shared_ptr<ui::View> faceView_;
  double version_ = 0;
  std::shared_ptr<ui::Button> styleChangeButton_;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<ui::Button> faceButton_;
  bool isShowButtomView_ = false;
  std::shared_ptr<ui::View> activityButtomView_;
  std::size_t currentLocation_ = 0;
  std::string currentName_;
  std::string textViewText_;
  std::string at_ = "@";
  std::shared_ptr<const void> keyboardObserver_;
  bool laidOut_ = false;
};
