/*
 * Runs the chat's input bar: a row of keys around a growing text field, with room below for one
 * panel or the keyboard. create configures the bar, but the controls are built when it first gets
 * a superview, so methods that use the field or the keys must come after that.
 * willShowInputTextViewToHeight changes the row's height and willShowBottomHeight the room below;
 * both hold the bar's bottom edge in place and report the new height to the delegate. Key taps,
 * keyboard notifications and text changes lead to these two, while recording touches go to the
 * overlay and the delegate.
 */
#include "messaging/IMMessageToolBar.h"

#include <algorithm>
#include <cmath>

#include "foundation/FoundationHooks.h"
#include "messaging/IMChatBarMoreView.h"
#include "messaging/IMMessageTextView.h"
#include "messaging/IMRecordView.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextRange.h"

namespace message_toolbar_detail {

// 46 is the field's 36 points with 5 above and 5 below.
constexpr double kRowHeight = 46;
constexpr double kTextTop = 5;
constexpr double kMinTextHeight = 36;

ui::Rect clampedFrame(ui::Rect frame) {
  frame.size.height = std::max(frame.size.height, kRowHeight);
  return frame;
}

// Whether an "@" typed after `before` (one UTF-16 unit, or none at the start) asks for a member:
// not right after an ASCII letter or digit, as inside an e-mail address.
bool asksForMember(const std::string& before) {
  if (before.empty()) return true;
  // A hook, when set, takes the place of the built-in matcher. With the pattern used here, "a" or
  // "7" stops the request, while a space or a Chinese character lets it through.
  const auto& match = foundationHooks().regExpMatch;
  const bool alphanumeric = match ? match("^[a-zA-Z0-9]+$", before) : sys::regexMatches(before, "[a-zA-Z0-9]+");
  return !alphanumeric;
}

}  // namespace message_toolbar_detail

using namespace message_toolbar_detail;

std::shared_ptr<IMMessageToolBar> IMMessageToolBar::create(const ui::Rect& frame) {
  auto bar = std::make_shared<IMMessageToolBar>(frame);
  // setupConfigure calls shared_from_this, which fails inside a constructor, so it runs once the
  // shared_ptr exists.
  bar->setupConfigure();
  return bar;
}

// The base constructor cannot reach this class's setFrame, so the minimum height is applied here
// as well.
IMMessageToolBar::IMMessageToolBar(const ui::Rect& frame) : ui::View(clampedFrame(frame)) {}

IMMessageToolBar::~IMMessageToolBar() {
  keyboardObserver_.reset();
  // The field may be held elsewhere and outlive the bar; it is null when the bar never got a
  // superview.
  if (inputTextView_) inputTextView_->setDelegate(nullptr);
}

void IMMessageToolBar::setFrame(const ui::Rect& frame) { ui::View::setFrame(clampedFrame(frame)); }

void IMMessageToolBar::setupConfigure() {
  version_ = std::atof(sys::Device::profile().systemVersion.c_str());
  maxTextInputViewHeight_ = kMaxTextInputViewHeight;
  activityButtomView_ = nullptr;
  isShowButtomView_ = false;

  backgroundImageView_ = std::make_shared<ui::ImageView>(bounds());
  backgroundImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  if (auto bg = ui::Image::named("messageToolbarBg")) backgroundImageView_->setImage(bg->stretchableImage(0, 10));
  addSubview(backgroundImageView_);

  toolbarView_ = std::make_shared<ui::View>(ui::Rect{0, 0, frame().size.width, kRowHeight});
  toolbarView_->setBackgroundColor(ui::Color::clear());
  toolbarBackgroundImageView_ = std::make_shared<ui::ImageView>(toolbarView_->bounds());
  toolbarBackgroundImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  toolbarView_->addSubview(toolbarBackgroundImageView_);
  addSubview(toolbarView_);

  at_ = "@";
  currentLocation_ = 0;

  std::weak_ptr<IMMessageToolBar> weak = std::static_pointer_cast<IMMessageToolBar>(shared_from_this());
  keyboardObserver_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      ui::Keyboard::WillChangeFrameNotification, nullptr, [weak](const sys::Notification& note) {
        if (auto self = weak.lock()) self->keyboardWillChangeFrame(ui::KeyboardInfo::from(note));
      });
}

void IMMessageToolBar::willMoveToSuperview(const std::shared_ptr<ui::View>& superview) {
  // Null means removal from the superview; laidOut_ keeps later moves from building the controls
  // twice.
  if (superview && !laidOut_) setupSubviews();
}

void IMMessageToolBar::setupSubviews() {
  laidOut_ = true;
  auto self = std::static_pointer_cast<IMMessageToolBar>(shared_from_this());
  const double w = frame().size.width;

  // A panel that is already set is kept. The panels made here start at y = 46, just below the row,
  // but join the bar when willShowBottomView shows them.
  if (!moreView_) {
    auto more = IMChatBarMoreView::create({0, kRowHeight, w, 80}, 1);
    more->setBackgroundColor(ui::Color::lightGray());
    moreView_ = more;
  }
  moreView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  if (!faceView_) {
    auto face = IMFaceView::create({0, kRowHeight, w, 200});
    face->setDelegate(self);
    face->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
    faceView_ = face;
  }
  faceView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  if (!recordView_) recordView_ = IMRecordView::create({90, 130, 140, 140});

  // The keys share buttonAction and are told apart by their tag. The right-hand ones are placed
  // from the width: at 320 points the field spans 50 to 222, the face key 232 to 268 and the more
  // key 276 to 312.
  auto makeKey = [&](const ui::Rect& frame, const char* image, const char* selected, long tag, unsigned mask) {
    auto key = std::make_shared<ui::Button>(frame);
    key->setAutoresizingMask(mask);
    key->setImage(ui::Image::named(image), ui::ControlState::Normal);
    key->setImage(ui::Image::named(image), ui::ControlState::Highlighted);
    key->setImage(ui::Image::named(selected), ui::ControlState::Selected);
    key->setTag(tag);
    key->addTarget(self, &IMMessageToolBar::buttonAction, ui::ControlEvent::TouchUpInside);
    return key;
  };
  const unsigned bottom = ui::Autoresizing::FlexibleTopMargin;
  styleChangeButton_ = makeKey({8, kTextTop, 36, 36}, "chat_keyBard_voice_image.png", "chat_keybord_icon_image.png",
                               kStyleKey, bottom);
  faceButton_ = makeKey({w - 88, kTextTop, 36, 36}, "chat_keyBard_xl_image.png", "chat_keybord_icon_image.png",
                        kFaceKey, bottom | ui::Autoresizing::FlexibleLeftMargin);
  moreButton_ = makeKey({w - 44, kTextTop, 36, 36}, "chat_keybard_add_image.png", "chat_keybord_icon_image.png",
                        kMoreKey, bottom | ui::Autoresizing::FlexibleLeftMargin);

  inputTextView_ = IMMessageTextView::create({50, kTextTop, w - 148, kMinTextHeight});
  inputTextView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
  inputTextView_->setScrollEnabled(true);
  inputTextView_->setReturnKeyType(ui::ReturnKeyType::Send);
  inputTextView_->setEnablesReturnKeyAutomatically(true);
  inputTextView_->setPlaceHolder("输入新消息");
  inputTextView_->setDelegate(self);
  inputTextView_->setBackgroundColor(ui::Color::clear());
  inputTextView_->setBorderColor(ui::Color::white(0.8));
  inputTextView_->setBorderWidth(0.65);
  inputTextView_->setCornerRadius(6);
  // One line of the field's font fills the 36-point field, whatever the font's line height.
  const ui::EdgeInsets inset = inputTextView_->textContainerInset();
  const double oneLine = getTextViewContentH(*inputTextView_) - inset.top - inset.bottom;
  // A 20-point line gets 8 points above and below, 36 in all; a line taller than 36 gets none.
  // Rounding down keeps the padded line from passing 36 and making the row grow.
  const double pad = std::max(0.0, std::floor((kMinTextHeight - oneLine) / 2));
  inputTextView_->setTextContainerInset({pad, inset.left, pad, inset.right});
  // The empty field's height as the row applies it (never below the one-line height).
  previousTextViewContentHeight_ =
      std::min(std::max(getTextViewContentH(*inputTextView_), kMinTextHeight), maxTextInputViewHeight_);

  // The record button covers the field exactly; swapToVoice shows one and hides the other.
  recordButton_ = std::make_shared<ui::Button>(inputTextView_->frame());
  recordButton_->titleLabel()->setFont(ui::Font::systemFont(15));
  recordButton_->setTitleColor(ui::Color::darkGray());
  if (auto bg = ui::Image::named("chatBar_record_image.png")) {
    recordButton_->setBackgroundImage(bg->stretchableImage(10, 10), ui::ControlState::Normal);
    recordButton_->setBackgroundImage(bg->stretchableImage(10, 10), ui::ControlState::Highlighted);
  }
  recordButton_->setTitle("按住说话", ui::ControlState::Normal);
  recordButton_->setTitle("松开发送", ui::ControlState::Highlighted);
  recordButton_->setHidden(true);
  recordButton_->addTarget(self, &IMMessageToolBar::recordButtonTouchDown, ui::ControlEvent::TouchDown);
  recordButton_->addTarget(self, &IMMessageToolBar::recordButtonTouchUpOutside, ui::ControlEvent::TouchUpOutside);
  // A touch taken away (a screen coming or going) ends the recording as a release outside does.
  recordButton_->addTarget(self, &IMMessageToolBar::recordButtonTouchUpOutside, ui::ControlEvent::TouchCancel);
  recordButton_->addTarget(self, &IMMessageToolBar::recordButtonTouchUpInside, ui::ControlEvent::TouchUpInside);
  recordButton_->addTarget(self, &IMMessageToolBar::recordDragOutside, ui::ControlEvent::TouchDragExit);
  recordButton_->addTarget(self, &IMMessageToolBar::recordDragInside, ui::ControlEvent::TouchDragEnter);

  toolbarView_->addSubview(styleChangeButton_);
  toolbarView_->addSubview(moreButton_);
  toolbarView_->addSubview(faceButton_);
  toolbarView_->addSubview(inputTextView_);
  toolbarView_->addSubview(recordButton_);
}

void IMMessageToolBar::setBackgroundImage(ui::ImagePtr image) { backgroundImageView_->setImage(std::move(image)); }
void IMMessageToolBar::setToolbarBackgroundImage(ui::ImagePtr image) {
  toolbarBackgroundImageView_->setImage(std::move(image));
}

void IMMessageToolBar::setMaxTextInputViewHeight(double height) {
  maxTextInputViewHeight_ = std::min(height, kMaxTextInputViewHeight);
}

// --- Heights ---

double IMMessageToolBar::getTextViewContentH(const ui::TextView& textView) const {
  return std::ceil(textView.sizeThatFits(textView.frame().size).height);
}

void IMMessageToolBar::remeasure() { willShowInputTextViewToHeight(getTextViewContentH(*inputTextView_)); }

void IMMessageToolBar::reportHeight() {
  if (auto d = delegate()) d->didChangeFrameToHeight(frame().size.height);
}

void IMMessageToolBar::willShowInputTextViewToHeight(double toHeight) {
  toHeight = std::min(std::max(toHeight, kMinTextHeight), maxTextInputViewHeight_);
  if (toHeight == previousTextViewContentHeight_) return;
  // Growing from 36 to 56 moves the bar's top up by 20 and makes bar and row 20 higher, so the
  // bottom edge stays. The field follows the row through its flexible height.
  const double change = toHeight - previousTextViewContentHeight_;
  ui::Rect bar = frame();
  bar.origin.y -= change;
  bar.size.height += change;
  setFrame(bar);
  ui::Rect row = toolbarView_->frame();
  row.size.height += change;
  toolbarView_->setFrame(row);
  previousTextViewContentHeight_ = toHeight;
  reportHeight();
}

// Sets the room below the row, 0 for none. The row keeps its current height: with a row of 46, a
// bottom edge at 568 and 200 below, the bar becomes 246 high and starts at 322.
void IMMessageToolBar::willShowBottomHeight(double bottomHeight) {
  const ui::Rect row = toolbarView_->frame();
  if (bottomHeight == 0 && frame().size.height == row.size.height) return;
  isShowButtomView_ = bottomHeight != 0;
  ui::Rect bar = frame();
  const double newHeight = row.size.height + bottomHeight;
  bar.origin.y = bar.maxY() - newHeight;
  bar.size.height = newHeight;
  ui::View::setFrame(bar);
  reportHeight();
}

void IMMessageToolBar::willShowBottomView(const std::shared_ptr<ui::View>& bottomView) {
  if (bottomView && bottomView == activityButtomView_) return;
  // With no panel open the room may still belong to the keyboard, so it is closed too.
  if (!bottomView && !activityButtomView_) {
    willShowBottomHeight(0);
    return;
  }
  // The room is opened first, then the panel is put under the row, whose height depends on the
  // text. The old panel leaves last, and the new one is remembered for the next swap.
  if (bottomView) {
    willShowBottomHeight(bottomView->frame().size.height);
    ui::Rect panel = bottomView->frame();
    panel.origin.y = toolbarView_->frame().maxY();
    bottomView->setFrame(panel);
    addSubview(bottomView);
  } else {
    willShowBottomHeight(0);
  }
  if (activityButtomView_ && activityButtomView_ != bottomView) activityButtomView_->removeFromSuperview();
  activityButtomView_ = bottomView;
}

void IMMessageToolBar::willShowKeyboardFromFrame(const ui::Rect& beginFrame, const ui::Rect& toFrame) {
  const double screen = sys::Device::screenHeight();
  // A keyboard that starts at the screen's bottom edge is coming up and takes the panel's place;
  // one that ends there is leaving. Otherwise it just changes size. On a 568-point screen, a move
  // from 568 to 315 with height 253 opens 253 points.
  if (beginFrame.minY() == screen) {
    willShowBottomHeight(toFrame.size.height);
    if (activityButtomView_) {
      activityButtomView_->removeFromSuperview();
      activityButtomView_ = nullptr;
    }
  } else if (toFrame.minY() == screen) {
    willShowBottomHeight(0);
  } else {
    willShowBottomHeight(toFrame.size.height);
  }
}

void IMMessageToolBar::keyboardWillChangeFrame(const ui::KeyboardInfo& info) {
  std::weak_ptr<IMMessageToolBar> weak = std::static_pointer_cast<IMMessageToolBar>(shared_from_this());
  // The bar moves with the keyboard's own duration and curve. The options hold the curve from bit
  // 16 up, hence the shift.
  ui::View::animateWithDuration(info.animationDuration, 0,
                                ui::AnimationOptions::BeginFromCurrentState | (static_cast<unsigned>(info.animationCurve) << 16),
                                [weak, info] {
                                  if (auto self = weak.lock()) self->willShowKeyboardFromFrame(info.frameBegin, info.frameEnd);
                                });
}

// --- Keys ---

void IMMessageToolBar::swapToVoice(bool voice) {
  std::weak_ptr<IMMessageToolBar> weak = std::static_pointer_cast<IMMessageToolBar>(shared_from_this());
  ui::View::animateWithDuration(0.2, 0, 0, [weak, voice] {
    auto self = weak.lock();
    if (!self) return;
    self->recordButton_->setHidden(!voice);
    self->inputTextView_->setHidden(voice);
  });
}

void IMMessageToolBar::buttonAction(ui::Control& control) {
  auto& key = static_cast<ui::Button&>(control);
  key.setSelected(!key.isSelected());
  const bool selected = key.isSelected();
  switch (key.tag()) {
    case kStyleKey:
      if (selected) {
        // Voice mode closes the panels and drops unsent text. textViewDidChange is called directly
        // to shrink the row back to the empty field's height.
        faceButton_->setSelected(false);
        moreButton_->setSelected(false);
        willShowBottomView(nullptr);
        inputTextView_->setText("");
        textViewDidChange(*inputTextView_);
        inputTextView_->resignFirstResponder();
      } else {
        inputTextView_->becomeFirstResponder();
      }
      swapToVoice(selected);
      if (auto d = delegate()) d->didStyleChangeToRecord(selected);
      break;
    case kFaceKey:
    case kMoreKey: {
      auto& other = key.tag() == kFaceKey ? moreButton_ : faceButton_;
      if (selected) {
        other->setSelected(false);
        if (styleChangeButton_->isSelected()) {
          styleChangeButton_->setSelected(false);
        } else {
          // Focus is given up before the panel opens: a leaving keyboard sets the room to 0, and
          // the panel then sets its own height. In the other order an open panel could be left
          // without room.
          inputTextView_->resignFirstResponder();
        }
        willShowBottomView(key.tag() == kFaceKey ? faceView_ : moreView_);
        swapToVoice(false);
      } else if (key.tag() == kFaceKey) {
        if (styleChangeButton_->isSelected()) {
          willShowBottomView(nullptr);
        } else {
          inputTextView_->becomeFirstResponder();
        }
      } else {
        styleChangeButton_->setSelected(false);
        inputTextView_->becomeFirstResponder();
      }
      break;
    }
    default:
      break;
  }
}

// --- Text ---

std::optional<bool> IMMessageToolBar::textViewShouldBeginEditing(ui::TextView&) {
  // Editing brings the keyboard, so no key stays selected, whichever way the field got focus. The
  // delegate hears of it first.
  if (auto d = delegate()) d->inputTextViewWillBeginEditing(*inputTextView_);
  faceButton_->setSelected(false);
  styleChangeButton_->setSelected(false);
  moreButton_->setSelected(false);
  return true;
}

void IMMessageToolBar::textViewDidBeginEditing(ui::TextView& textView) {
  if (auto d = delegate()) d->inputTextViewDidBeginEditing(*inputTextView_);
  currentLocation_ = textView.selectedRange().location;
}

void IMMessageToolBar::textViewDidEndEditing(ui::TextView& textView) { textView.resignFirstResponder(); }

void IMMessageToolBar::textViewDidChange(ui::TextView&) { remeasure(); }

void IMMessageToolBar::sendCurrentText() {
  // Without a delegate that takes text, the text stays in the field. Otherwise it is handed over
  // before it is cleared, and the row then shrinks.
  auto d = delegate();
  if (!d || !d->answersDidSendText()) return;
  d->didSendText(inputTextView_->text());
  inputTextView_->setText("");
  remeasure();
}

std::optional<bool> IMMessageToolBar::textViewShouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                                                      const std::string& replacement) {
  // The return key sends, and its newline does not enter the text. Pasted text with a newline
  // among other characters is not equal to "\n" and goes in as usual.
  if (replacement == "\n") {
    sendCurrentText();
    return false;
  }
  // At the end of "hi " the "@" has location 3 and a space before it, so the delegate is asked and
  // the insertion point becomes 4, just after the "@". The "@" itself is inserted either way.
  if (replacement == at_) {
    const std::string before =
        range.location == 0 ? std::string() : sys::utf16Substring(textView.text(), range.location - 1, 1);
    if (asksForMember(before)) {
      if (auto d = delegate()) d->inputTextIsAt(*inputTextView_);
      currentLocation_ = range.location + sys::utf16Length(at_);
    }
  }
  return true;
}

void IMMessageToolBar::setTextViewTextWithAt(const std::string& name) {
  // With "hi @" and point 4, the name "Li" gives "hi @Li " and the caret goes to 4 + 3 = 7.
  currentName_ = name + " ";
  textViewText_ = inputTextView_->text();
  // The text may have changed since the "@": keep the point inside it, on a whole character.
  const std::size_t length = sys::utf16Length(textViewText_);
  std::size_t at = std::min(currentLocation_, length);
  const std::size_t byte = ui::utf8OffsetOfUtf16(textViewText_, at);
  // The text is UTF-8 but the caret counts UTF-16 units, so the position is counted again from the
  // byte actually used; both then mean the same place.
  at = sys::utf16Length(std::string_view(textViewText_).substr(0, byte));
  textViewText_.insert(byte, currentName_);
  inputTextView_->setText(textViewText_);
  inputTextView_->setSelectedRange({at + sys::utf16Length(currentName_), 0});
  remeasure();
  std::weak_ptr<ui::TextView> weak = inputTextView_;
  sys::mainQueue().after(0.1, [weak] {
    if (auto view = weak.lock()) view->becomeFirstResponder();
  });
}

// --- Face panel ---

void IMMessageToolBar::selectedFacialView(const std::string& face, bool isDelete) {
  std::string text = inputTextView_->text();
  if (isDelete || face.empty()) {
    const std::size_t length = sys::utf16Length(text);
    // faceView_ may be another kind of view; then deletion takes one unit at a time. A panel face
    // of two units goes as a whole: "ok" plus such a face has length 4 and is cut to 2. The length
    // test comes first so that length - 2 cannot wrap below zero.
    auto* panel = dynamic_cast<IMFaceView*>(faceView_.get());
    if (length >= 2 && panel && panel->stringIsFace(sys::utf16Substring(text, length - 2, 2))) {
      text = sys::utf16Substring(text, 0, length - 2);
    } else if (length > 0) {
      text = sys::utf16Substring(text, 0, length - 1);
    }
  } else {
    text += face;
  }
  inputTextView_->setText(text);
  remeasure();
}

void IMMessageToolBar::sendFace() {
  // The field itself disables the return key while it is empty, but the panel's send key needs
  // this test.
  if (inputTextView_->text().empty()) return;
  sendCurrentText();
}

// --- Voice button ---

void IMMessageToolBar::recordButtonTouchDown(ui::Control&) {
  // A record view of another type gets no overlay calls, but a delegate is told in either case.
  // recordView_ itself must not be null.
  auto overlay = std::dynamic_pointer_cast<IMRecordView>(recordView_);
  if (overlay) overlay->recordButtonTouchDown();
  if (auto d = delegate()) d->didStartRecordingVoiceAction(*recordView_);
}

void IMMessageToolBar::recordButtonTouchUpInside(ui::Control&) {
  auto overlay = std::dynamic_pointer_cast<IMRecordView>(recordView_);
  if (overlay) overlay->recordButtonTouchUpInside();
  if (auto d = delegate()) d->didFinishRecoingVoiceAction(*recordView_);
  recordView_->removeFromSuperview();
}

void IMMessageToolBar::recordButtonTouchUpOutside(ui::Control&) {
  // On a cancel the delegate is told before the overlay changes, the reverse of the other touch
  // handlers.
  if (auto d = delegate()) d->didCancelRecordingVoiceAction(*recordView_);
  if (auto overlay = std::dynamic_pointer_cast<IMRecordView>(recordView_)) overlay->recordButtonTouchUpOutside();
  recordView_->removeFromSuperview();
}

void IMMessageToolBar::recordDragOutside(ui::Control&) {
  // Leaving the button changes the overlay and tells the delegate but ends nothing; the release
  // that follows decides between finish and cancel.
  if (auto overlay = std::dynamic_pointer_cast<IMRecordView>(recordView_)) overlay->recordButtonDragOutside();
  if (auto d = delegate()) d->didDragOutsideAction(*recordView_);
}

void IMMessageToolBar::recordDragInside(ui::Control&) {
  if (auto overlay = std::dynamic_pointer_cast<IMRecordView>(recordView_)) overlay->recordButtonDragInside();
  if (auto d = delegate()) d->didDragInsideAction(*recordView_);
}

void IMMessageToolBar::cancelTouchRecord() {
  // Takes the overlay down as after a normal release, but without a delegate call. A record view
  // of another type is left alone.
  if (auto overlay = std::dynamic_pointer_cast<IMRecordView>(recordView_)) {
    overlay->recordButtonTouchUpInside();
    overlay->removeFromSuperview();
  }
}

bool IMMessageToolBar::endEditing(bool force) {
  // The keyboard goes first, then any panel. The voice key keeps its state, so voice mode stays
  // on. The result is the base class's alone and does not tell whether a panel was closed.
  const bool result = ui::View::endEditing(force);
  faceButton_->setSelected(false);
  moreButton_->setSelected(false);
  willShowBottomView(nullptr);
  return result;
}
