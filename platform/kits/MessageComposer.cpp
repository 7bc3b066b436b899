/*
 * Turns an "sms:" address into recipients and a text for present(), and supplies a local composer
 * that records messages under a mutex. The result is settled when present() is called and recorded
 * with the message; the handler hears it later from the main queue.
 */
#include "kits/MessageComposer.h"

#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "sys/UrlScheme.h"

namespace kits {

std::shared_ptr<MessageComposer> MessageComposer::shared() {
  return SharedKit<MessageComposer, LocalMessageComposer>::get();
}
void MessageComposer::setShared(std::shared_ptr<MessageComposer> composer) {
  SharedKit<MessageComposer, LocalMessageComposer>::set(std::move(composer));
}

namespace {
// The pieces of `text` between the `separator`s, empty ones left out.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
  // The views point into `text`, so its characters must outlive the result. "10086,,10010," gives
  // "10086" and "10010": a separator at position 0 adds nothing, and the last one leaves an empty
  // text that ends the loop.
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t at = text.find(separator);
    if (at != 0) out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return out;
}
}  // namespace

bool MessageComposer::openURL(const std::string& url) {
  if (!sys::hasScheme(url, "sms") || !canSendText()) return false;
  std::string_view rest = std::string_view(url).substr(4);
  if (rest.substr(0, 2) == "//") rest.remove_prefix(2);
  const std::size_t question = rest.find('?');
  std::vector<std::string> recipients;
  // Splitting comes before decoding, so an encoded comma (%2C) stays inside its number.
  for (std::string_view number : pieces(rest.substr(0, question), ','))
    recipients.push_back(sys::percentDecode(number));
  if (recipients.empty()) return false;
  // Stays empty without a "body=" field; of several, the last one wins, and other fields are
  // ignored.
  std::string body;
  if (question != std::string_view::npos)
    for (std::string_view field : pieces(rest.substr(question + 1), '&'))
      if (field.substr(0, 5) == "body=") body = sys::percentDecode(field.substr(5));
  present(recipients, body, nullptr);
  return true;
}

void LocalMessageComposer::setCanSendText(bool can) {
  std::lock_guard lock(mutex_);
  canSend_ = can;
}

void LocalMessageComposer::setResult(ComposeResult result) {
  std::lock_guard lock(mutex_);
  result_ = result;
}

std::vector<LocalMessageComposer::Composed> LocalMessageComposer::composed() const {
  std::lock_guard lock(mutex_);
  return composed_;
}

bool LocalMessageComposer::canSendText() {
  std::lock_guard lock(mutex_);
  return canSend_;
}

void LocalMessageComposer::present(const std::vector<std::string>& recipients, const std::string& body,
                                   ResultHandler completion) {
  ComposeResult result;
  {
    std::lock_guard lock(mutex_);
    // A phone that cannot send texts fails at once.
    result = canSend_ ? result_ : ComposeResult::Failed;
    // Attempts that fail because texts cannot be sent are recorded too.
    composed_.push_back(Composed{recipients, body, result});
  }
  sys::mainQueue().async([completion, result] {
    if (completion) completion(result);
  });
}

}  // namespace kits
