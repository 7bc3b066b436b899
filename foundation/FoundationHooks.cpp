/*
 * Holds one process-wide set of callbacks, which setFoundationHooks() replaces as a whole, and the
 * shorthands that answer through it. An unset callback falls back to the key window or an empty
 * string.
 */
#include "foundation/FoundationHooks.h"

#include "sys/Config.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {
FoundationHooks& storage() {
  static FoundationHooks hooks;
  return hooks;
}
}  // namespace

void setFoundationHooks(FoundationHooks hooks) { storage() = std::move(hooks); }
const FoundationHooks& foundationHooks() { return storage(); }

std::shared_ptr<ui::Window> appDelegateWindow() {
  if (storage().appWindow)
    if (auto window = storage().appWindow()) return window;
  return ui::Window::keyWindow();
}

std::string signedInAvatar() { return storage().signedInAvatar ? storage().signedInAvatar() : std::string(); }

std::string customerServiceNumber() { return sys::Config::string("customerServiceNumber"); }

void callCustomerService(ui::View& host, std::shared_ptr<ui::WebView>& webView) {
  // Only the first call uses host; later calls load the number again in the kept view.
  if (!webView) {
    webView = std::make_shared<ui::WebView>(ui::Rect(0, 0, 0, 0));
    host.addSubview(webView);
  }
  ui::WebRequest call;
  call.url = "tel:" + customerServiceNumber();
  webView->loadRequest(call);
}
