#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class View;
class WebView;
class Window;
}  // namespace ui

namespace kits {
class ChatMessage;
}

// What the chat view model says of a message.
struct MessageDirection {
  bool isSender = false;     // sent by the signed-in messaging user
  bool isChatGroup = false;  // a group chat message
};

// The version-update screen as the screens see it: they keep a forced update in front of them.
class UpdateViewSource {
 public:
  virtual ~UpdateViewSource() = default;
  // Whether an update was shown (it has its update information).
  virtual bool hasUpdateInfo() const = 0;
  // 1: optional update (an alert); 2: forced update (a full-screen view in the key window).
  virtual long currentStyle() const = 0;
  virtual std::shared_ptr<ui::View> updateView() = 0;
};

// What the screens and widgets need of the app shell and the accounts, registered once at start-up
// (the foundation never includes their headers). Members left empty answer "nothing".
struct FoundationHooks {
  // The application delegate's window, which carries pop-up texts and hints; empty: the key window.
  std::function<std::shared_ptr<ui::Window>()> appWindow;
  // The signed-in user's avatar address; empty when nobody with an id is signed in or no avatar.
  std::function<std::string()> signedInAvatar;
  // The one version-update screen.
  std::function<std::shared_ptr<UpdateViewSource>()> sharedUpdateView;
  // Records a named analytics event.
  std::function<void(const std::string& event)> analyticsEvent;

  // For the shared search: how the chat screens see a conversation's latest message,
  std::function<MessageDirection(const kits::ChatMessage& message)> messageDirection;
  // the name of the signed-in user's group with that messaging-service id (nothing when not held),
  std::function<std::optional<std::string>(const std::string& imGroupId)> groupNameForIMGroupId;
  // and the contacts' POSIX extended pattern test.
  std::function<bool(const std::string& pattern, const std::string& text)> regExpMatch;
};

void setFoundationHooks(FoundationHooks hooks);
const FoundationHooks& foundationHooks();

// Shorthands over the hooks.
std::shared_ptr<ui::Window> appDelegateWindow();
std::string signedInAvatar();
// The service's customer-service telephone number (from the settings file).
std::string customerServiceNumber();
// Calls the customer-service number through "tel:" in a zero-size web view, made in `host` on the
// first call and kept in `webView`, so that one serves every call.
void callCustomerService(ui::View& host, std::shared_ptr<ui::WebView>& webView);
