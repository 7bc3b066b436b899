/*
 * Holds the one registered set of account road screens and the small helpers for reading replies
 * and preparing texts. The reply readers accept any JSON shape and answer with an empty or null
 * result instead of throwing, so callers can pass a reply on unchecked.
 */
#include "accounts/screens/AccountRoadSupport.h"

#include <algorithm>

#include "foundation/BaseViewController.h"
#include "foundation/ZQVStringUtil.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/NavigationController.h"

namespace {
// The local static is built on first use, so registration does not depend on the order in which
// other globals are initialised.
AccountRoadScreens& screensStore() {
  static AccountRoadScreens screens;
  return screens;
}
}  // namespace

// Replaces the whole set: a member left empty here also clears one registered earlier.
void setAccountRoadScreens(AccountRoadScreens screens) { screensStore() = std::move(screens); }
const AccountRoadScreens& accountRoadScreens() { return screensStore(); }

namespace accountroads {

std::string textOf(const sys::Json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  if (it == object.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return sys::describe(*it);
  return "";
}

void showFailure(BaseViewController& screen, const sys::Error& error, const std::string& networkText) {
  if (!ZQVStringUtil::showErrorMsgWithError(&error)) screen.showErr(nullptr, networkText);
}

bool hasFilledObject(const sys::Json& object, const char* key) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  return it != object.end() && it->is_object() && !it->empty();
}

const sys::Json* filledData(const sys::Json& reply) {
  if (!reply.is_object()) return nullptr;
  auto it = reply.find("data");
  if (it == reply.end() || !(it->is_object() || it->is_array()) || it->empty()) return nullptr;
  // Points into the reply itself, so the result is good only while that reply lives unchanged; do
  // not call this with a temporary.
  return &*it;
}

std::string maskedPhone(const std::string& phone) {
  // Character by character, so a stray non-ASCII character is never cut in half.
  std::string out;
  std::size_t index = 0;
  for (std::size_t at = 0; at < phone.size(); ++index) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(phone[at]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    length = std::min(length, phone.size() - at);
    // Indexes 3 to 7 become stars: "12345678901" gives "123*****901", and "12345" gives "123**".
    if (index >= 3 && index < 8) out += '*';
    else out.append(phone, at, length);
    at += length;
  }
  return out;
}

std::string withoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

std::size_t units(const std::string& text) { return sys::utf16Length(text); }

std::shared_ptr<ui::ViewController> findInStack(const ui::NavigationController& navigation,
                                                const std::function<bool(const ui::ViewController&)>& match) {
  for (const auto& controller : navigation.viewControllers()) {
    if (controller && match(*controller)) return controller;
  }
  return nullptr;
}

}  // namespace accountroads
