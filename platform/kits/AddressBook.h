#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "kits/Authorization.h"
#include "kits/VCard.h"

namespace kits {

// The phone's address book behind its permission.
class AddressBook {
 public:
  virtual ~AddressBook() = default;
  static std::shared_ptr<AddressBook> shared();
  static void setShared(std::shared_ptr<AddressBook> book);

  virtual AuthorizationStatus authorizationStatus() = 0;
  // Asks the user when nobody has yet; the answer arrives on the main loop.
  virtual void requestAccess(AccessHandler handler) = 0;
  // Everybody in the book; nobody unless access is granted.
  virtual std::vector<Person> people() = 0;
};

// An address book read from a vCard file.
class LocalAddressBook final : public AddressBook {
 public:
  void setAuthorizationStatus(AuthorizationStatus status);
  void setUserAnswer(bool granted);
  // The book's contents: read from this file at each people() call.
  void setVCardFile(std::filesystem::path file);

  AuthorizationStatus authorizationStatus() override;
  void requestAccess(AccessHandler handler) override;
  std::vector<Person> people() override;

 private:
  mutable std::mutex mutex_;
  AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
  bool answer_ = true;
  std::filesystem::path file_;
};

}  // namespace kits
