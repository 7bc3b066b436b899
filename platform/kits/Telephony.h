#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kits {

// Telephone calls through "tel:" URLs.
class Telephony {
 public:
  virtual ~Telephony() = default;
  static std::shared_ptr<Telephony> shared();
  static void setShared(std::shared_ptr<Telephony> telephony);

  virtual bool canOpenURL(const std::string& url) = 0;
  // Opens a "tel:" URL; false when it is not one or the phone cannot call.
  virtual bool openURL(const std::string& url) = 0;
  // Calls `number`: only digits, "+", "*", "#" and "," are dialled; false when none is left.
  bool call(const std::string& number);
  // A person's number made fit to dial: blanks, "-", brackets and dots dropped; what is left must
  // be digits with an optional leading "+". Nothing otherwise ("*", "#" and ";" never get through).
  static std::optional<std::string> personNumber(const std::string& text);
  // Calls a person's number by personNumber(); false when it is not valid or the phone cannot call.
  bool callPerson(const std::string& text);
};

// Records the calls it is asked to make.
class LocalTelephony final : public Telephony {
 public:
  void setCanCall(bool can);
  // The URLs opened, in order.
  std::vector<std::string> openedURLs() const;

  bool canOpenURL(const std::string& url) override;
  bool openURL(const std::string& url) override;

 private:
  mutable std::mutex mutex_;
  bool canCall_ = true;
  std::vector<std::string> opened_;
};

}  // namespace kits
