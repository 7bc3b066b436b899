#pragma once
#include <memory>
#include <string>

#include "sys/JsonFwd.h"
#include "ui/View.h"

class MessageModel;
namespace ui {
class GestureRecognizer;
class ImageView;
class ProgressView;
}  // namespace ui

// Events the bubbles send up the responder chain; each carries the row's `MessageModel` as the
// object "message".
inline constexpr const char* kRouterEventTextURLTapEventName = "kRouterEventTextURLTapEventName";
inline constexpr const char* kRouterEventImageBubbleTapEventName = "kRouterEventImageBubbleTapEventName";
inline constexpr const char* kRouterEventChatCellVideoTapEventName = "kRouterEventChatCellVideoTapEventName";
inline constexpr const char* kRouterEventAudioBubbleTapEventName = "kRouterEventAudioBubbleTapEventName";
inline constexpr const char* kRouterEventLocationBubbleTapEventName = "kRouterEventLocationBubbleTapEventName";
inline constexpr const char* kRouterEventChatCellBubbleTapEventName = "kRouterEventChatCellBubbleTapEventName";

// The speech bubble of a chat row: a stretched background on the sender's side; the kinds put the
// message inside it, size themselves from the model and answer taps. Make bubbles with create().
class IMChatBaseBubbleView : public ui::View {
 public:
  explicit IMChatBaseBubbleView(const ui::Rect& frame);

  template <class Bubble>
  static std::shared_ptr<Bubble> create(const ui::Rect& frame = {}) {
    auto bubble = std::make_shared<Bubble>(frame);
    bubble->setup();
    return bubble;
  }

  virtual void setModel(const std::shared_ptr<MessageModel>& model);
  const std::shared_ptr<MessageModel>& model() const { return model_; }
  // The height the row reserves for this kind of bubble.
  static double heightForBubbleWithObject(const MessageModel& model);
  virtual void bubbleViewPressed(ui::GestureRecognizer& tap);

  // Upload progress; no bubble makes a progress view, so this does nothing until one is set.
  void progress(double value);
  const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }
  void setProgressView(std::shared_ptr<ui::ProgressView> view) { progressView_ = std::move(view); }

  const std::shared_ptr<ui::ImageView>& backImageView() const { return backImageView_; }
  void layoutSubviews() override;
  const char* className() const override { return "IMChatBaseBubbleView"; }
  // Builds what needs the bubble's own shared pointer (the tap recogniser); kinds add their views.
  // create() calls it once.
  virtual void setup();

 protected:
  // The side's stretched background picture.
  ui::ImagePtr bubbleBackground() const;
  bool isSender() const;
  // Sends `name` with the model as "message" and `userInfo`.
  void routeEvent(const char* name, const sys::Json& userInfo);
  void routeEvent(const char* name);

  std::shared_ptr<ui::ImageView> backImageView_;
  std::shared_ptr<MessageModel> model_;
  std::shared_ptr<ui::ProgressView> progressView_;
};
