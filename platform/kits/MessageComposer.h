#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kits {

enum class ComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

// The system's SMS composer. The result arrives on the main loop when the composer closes.
class MessageComposer {
 public:
  using ResultHandler = std::function<void(ComposeResult result)>;

  virtual ~MessageComposer() = default;
  static std::shared_ptr<MessageComposer> shared();
  static void setShared(std::shared_ptr<MessageComposer> composer);

  virtual bool canSendText() = 0;
  virtual void present(const std::vector<std::string>& recipients, const std::string& body,
                       ResultHandler completion) = 0;
  // Puts an "sms:" address before the user: its numbers ("sms:10086", "sms:10086,10010") as the
  // recipients and its "body" as the text ("sms:10086?body=%E4%BD%A0"). False when it is no such
  // address, names no number, or the phone cannot send texts.
  bool openURL(const std::string& url);
};

// Records each message put before the user and ends it with a configured result.
class LocalMessageComposer final : public MessageComposer {
 public:
  struct Composed {
    std::vector<std::string> recipients;
    std::string body;
    ComposeResult result;
  };

  void setCanSendText(bool can);
  void setResult(ComposeResult result);
  std::vector<Composed> composed() const;

  bool canSendText() override;
  void present(const std::vector<std::string>& recipients, const std::string& body,
               ResultHandler completion) override;

 private:
  mutable std::mutex mutex_;
  bool canSend_ = true;
  ComposeResult result_ = ComposeResult::Sent;
  std::vector<Composed> composed_;
};

}  // namespace kits
