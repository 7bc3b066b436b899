#pragma once
#include <map>
#include <memory>
#include <string>

#include "sys/JsonFwd.h"
#include "ui/TextRange.h"
#include "ui/Touch.h"

namespace ui {

// Objects a router event carries beside its JSON details, by key (a chat row sends its message
// model under "message"); the receiver casts them back to the type the event's name promises.
using RouterObjects = std::map<std::string, std::shared_ptr<void>>;

// Anything that takes part in the responder chain: views, view controllers, the window and the
// application. Touches that a responder does not handle travel to its next responder.
class Responder : public std::enable_shared_from_this<Responder> {
 public:
  virtual ~Responder();

  // The view's controller or superview; the controller's parent or its view's superview; …
  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

  virtual void touchesBegan(const Touches& touches, const Event& event);
  virtual void touchesMoved(const Touches& touches, const Event& event);
  virtual void touchesEnded(const Touches& touches, const Event& event);
  virtual void touchesCancelled(const Touches& touches, const Event& event);

  // A named event with details sent up the chain (the app's router events): the default passes it on.
  virtual void routerEventWithName(const std::string& name, const sys::Json& userInfo,
                                   const RouterObjects& objects = {});

  // Text input: the window sends typed text to its first responder.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  virtual void insertText(const std::string& text) {}
  virtual void deleteBackward() {}
  // A cursor key (the desktop's arrows, Home and End).
  virtual void moveCursor(CursorMove move) {}
  // Puts the pasteboard's text in at the cursor.
  virtual void paste() {}
  // Selects the whole text (the desktop's Ctrl+A), so that what is typed next replaces it.
  virtual void selectAll() {}
  virtual bool hasText() const { return false; }

  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  template <class T>
  std::shared_ptr<const T> self() const {
    return std::static_pointer_cast<const T>(shared_from_this());
  }

  // The responder holding the keyboard, if any.
  static std::shared_ptr<Responder> currentFirstResponder();
};

}  // namespace ui
