/*
 * Turns phone number text into "tel:" URLs and hands them to the virtual openURL(). call() drops
 * the characters it cannot dial, while callPerson() refuses the whole text over one unexpected
 * character. The local implementation notes accepted URLs in a list instead of dialling.
 */
#include "kits/Telephony.h"

#include "kits/SharedKit.h"
#include "sys/UrlScheme.h"

namespace kits {

std::shared_ptr<Telephony> Telephony::shared() { return SharedKit<Telephony, LocalTelephony>::get(); }
void Telephony::setShared(std::shared_ptr<Telephony> telephony) {
  SharedKit<Telephony, LocalTelephony>::set(std::move(telephony));
}

namespace {
// A call: "tel:", or "telprompt:" (a call the phone asks about first), with a number after it.
bool isTelURL(const std::string& url) {
  const std::string scheme = sys::urlScheme(url);
  // The extra 1 is the colon: "tel:" has 4 characters and fails, "tel:1" has 5 and passes.
  return (scheme == "tel" || scheme == "telprompt") && url.size() > scheme.size() + 1;
}
}  // namespace

bool Telephony::call(const std::string& number) {
  std::string dialled;
  for (char c : number) {
    // "+1 (555) 010" becomes "+1555010"; "abc" leaves nothing, and no URL is opened.
    if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == ',') dialled += c;
  }
  return !dialled.empty() && openURL("tel:" + dialled);
}

std::optional<std::string> Telephony::personNumber(const std::string& text) {
  std::string number;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '(' || c == ')' || c == '.' || c == '\t') continue;
    // A plus counts only before the first digit: "(+49) 30" gives "+4930", "49+30" gives nothing.
    if (c == '+' && number.empty()) {
      number += c;
    } else if (c >= '0' && c <= '9') {
      number += c;
    } else {
      return std::nullopt;
    }
  }
  if (number.empty() || number == "+") return std::nullopt;
  return number;
}

bool Telephony::callPerson(const std::string& text) {
  auto number = personNumber(text);
  return number && openURL("tel:" + *number);
}

void LocalTelephony::setCanCall(bool can) {
  std::lock_guard lock(mutex_);
  canCall_ = can;
}

std::vector<std::string> LocalTelephony::openedURLs() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

bool LocalTelephony::canOpenURL(const std::string& url) {
  std::lock_guard lock(mutex_);
  return canCall_ && isTelURL(url);
}

bool LocalTelephony::openURL(const std::string& url) {
  // canOpenURL() takes the mutex itself, so it has to run before the lock below; std::mutex cannot
  // be locked twice by one thread.
  if (!canOpenURL(url)) return false;
  std::lock_guard lock(mutex_);
  opened_.push_back(url);
  return true;
}

}  // namespace kits
