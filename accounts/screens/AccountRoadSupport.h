#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sys/JsonFwd.h"
#include "ui/Color.h"

class BaseViewController;
namespace sys {
struct Error;
}  // namespace sys
namespace ui {
class ViewController;
class NavigationController;
}  // namespace ui

// Screens of the account roads that are made elsewhere and reached from the registration,
// phone-binding and recovery screens. Registered once at start-up; a member left empty falls back
// to a short notice.
struct AccountRoadScreens {
  // The page for an account whose identity cannot be verified (no phone to send a code to); left
  // empty, the look-up opens ZQVGetAccountNoResultViewController.
  std::function<std::shared_ptr<ui::ViewController>()> noResultPage;
  // Whether a screen is the account-and-security page a phone change returns to.
  std::function<bool(const ui::ViewController&)> isAccountManage;
  // The disabled-account notice of a sign-in.
  std::function<void()> disabledAccountHint;
};
void setAccountRoadScreens(AccountRoadScreens screens);
const AccountRoadScreens& accountRoadScreens();

namespace accountroads {

// Colours of the account screens (components over 256).
inline ui::Color themeGreen() { return ui::Color::rgb256(99, 163, 9); }
inline ui::Color brightGreen() { return ui::Color::rgb256(108, 181, 6); }
inline ui::Color pressedGreen() { return ui::Color::rgb256(111, 177, 16); }
inline ui::Color lightFill() { return ui::Color::rgb256(230, 230, 230); }
inline ui::Color dimTitle() { return ui::Color::rgb256(204, 204, 204); }
inline ui::Color boxBorder() { return ui::Color::rgb256(214, 214, 214); }
inline ui::Color labelGrey() { return ui::Color::rgb256(120, 120, 120); }
inline ui::Color prefixGrey() { return ui::Color::rgb256(160, 160, 160); }
inline ui::Color fieldText() { return ui::Color::rgb256(31, 31, 31); }
inline ui::Color background() { return ui::Color::rgb256(241, 241, 241); }

// A reply value as text: a string as it is, a number in decimal, anything else empty.
std::string textOf(const sys::Json& object, const char* key);
// Whether the value under `key` is an object with at least one member.
bool hasFilledObject(const sys::Json& object, const char* key);
// The reply's "data" when it is a non-empty object or array; null otherwise.
const sys::Json* filledData(const sys::Json& reply);
// A phone number with its 4th to 8th characters replaced by stars, one per character there: an
// 11-digit number keeps its first three and last three digits, a shorter one is masked as far as
// it reaches, and a number of three characters or fewer shows as it is.
std::string maskedPhone(const std::string& phone);
std::string withoutBlanks(std::string text);
// Text length in UTF-16 units, as the platform's texts count it.
std::size_t units(const std::string& text);
// A failed request told on `screen`: the server's message at once, or else the network notice a
// moment later.
void showFailure(BaseViewController& screen, const sys::Error& error, const std::string& networkText);
// The nearest screen of the navigation stack, from its bottom, that `match` accepts.
std::shared_ptr<ui::ViewController> findInStack(const ui::NavigationController& navigation,
                                                const std::function<bool(const ui::ViewController&)>& match);

}  // namespace accountroads
