#pragma once
#include <string>

#include "sys/JsonFwd.h"
#include "ui/Geometry.h"

namespace sys {
class Notification;
}

namespace ui {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// How a text input wants its keyboard: the keys and the return key.
class TextInputTraits {
 public:
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  bool enablesReturnKeyAutomatically() const { return enablesReturnKey_; }
  void setEnablesReturnKeyAutomatically(bool on) { enablesReturnKey_ = on; }

 private:
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  bool enablesReturnKey_ = false;
};

// What a keyboard notification carries: frames in screen coordinates, the animation's duration
// in seconds and its curve.
struct KeyboardInfo {
  Rect frameBegin;
  Rect frameEnd;
  double animationDuration = 0;
  int animationCurve = 0;
  static KeyboardInfo from(const sys::Notification& notification);
  sys::Json toJson() const;
};

// The on-screen keyboard. It rises when a text input becomes first responder and goes when the
// last one resigns, posting the will/did show, hide and change-frame notifications on the default
// notification centre. The did- notifications follow after the animation's duration on the main
// loop's clock. Typing goes to the first responder through the same road as a person's keys.
class Keyboard {
 public:
  static constexpr const char* WillShowNotification = "KeyboardWillShowNotification";
  static constexpr const char* DidShowNotification = "KeyboardDidShowNotification";
  static constexpr const char* WillHideNotification = "KeyboardWillHideNotification";
  static constexpr const char* DidHideNotification = "KeyboardDidHideNotification";
  static constexpr const char* WillChangeFrameNotification = "KeyboardWillChangeFrameNotification";
  static constexpr const char* DidChangeFrameNotification = "KeyboardDidChangeFrameNotification";
  static constexpr const char* FrameBeginUserInfoKey = "KeyboardFrameBeginUserInfoKey";
  static constexpr const char* FrameEndUserInfoKey = "KeyboardFrameEndUserInfoKey";
  static constexpr const char* AnimationDurationUserInfoKey = "KeyboardAnimationDurationUserInfoKey";
  static constexpr const char* AnimationCurveUserInfoKey = "KeyboardAnimationCurveUserInfoKey";
  static constexpr double kAnimationDuration = 0.25;
  static constexpr int kAnimationCurve = 7;

  static Keyboard& shared();

  bool isVisible() const { return visible_; }
  // Where the keyboard is (on screen) or would be (just below the screen).
  Rect frame() const;
  double height() const;
  KeyboardType keyboardType() const { return type_; }
  ReturnKeyType returnKeyType() const { return returnKey_; }

  // --- Typing (tests and the desktop window) ---
  // Each character of `text` as its own key press (a face or a CJK character is one press).
  void type(const std::string& text);
  // The whole text at once, as an input method commits a phrase.
  void commit(const std::string& text);
  void pressReturn();
  void deleteBackward();

  // --- For text inputs ---
  void attach(KeyboardType type, ReturnKeyType returnKey);
  // Hides the keyboard unless another text input is taking over.
  void detach();
  // While one lives, a text input is handing the keyboard to another: no hide, no show.
  class HandOver {
   public:
    HandOver();
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;
  };
  // Drops the keyboard without notifications (between tests).
  void reset();

 private:
  Keyboard() = default;
  void post(bool show);

  bool visible_ = false;
  int handOvers_ = 0;
  KeyboardType type_ = KeyboardType::Default;
  ReturnKeyType returnKey_ = ReturnKeyType::Default;
};

}  // namespace ui
