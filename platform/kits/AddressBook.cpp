/*
 * Serves people from a vCard file behind a simulated permission. A request settles an undetermined
 * status from the preset answer, and people() returns records only while the status is Authorized.
 * One mutex guards status, answer and path.
 */
#include "kits/AddressBook.h"

#include <fstream>
#include <iterator>

#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"

namespace kits {

std::shared_ptr<AddressBook> AddressBook::shared() { return SharedKit<AddressBook, LocalAddressBook>::get(); }
void AddressBook::setShared(std::shared_ptr<AddressBook> book) {
  SharedKit<AddressBook, LocalAddressBook>::set(std::move(book));
}

void LocalAddressBook::setAuthorizationStatus(AuthorizationStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void LocalAddressBook::setUserAnswer(bool granted) {
  std::lock_guard lock(mutex_);
  answer_ = granted;
}

void LocalAddressBook::setVCardFile(std::filesystem::path file) {
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
}

AuthorizationStatus LocalAddressBook::authorizationStatus() {
  std::lock_guard lock(mutex_);
  return status_;
}

void LocalAddressBook::requestAccess(AccessHandler handler) {
  bool granted;
  {
    std::lock_guard lock(mutex_);
    // The preset answer matters only for the first request; later ones report the status already
    // settled.
    if (status_ == AuthorizationStatus::NotDetermined) {
      status_ = answer_ ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    }
    granted = status_ == AuthorizationStatus::Authorized;
  }
  // Queued even when the status is already known, so the handler runs outside the lock and may
  // call back into this object.
  sys::mainQueue().async([handler, granted] {
    if (handler) handler(granted);
  });
}

std::vector<Person> LocalAddressBook::people() {
  std::filesystem::path file;
  {
    std::lock_guard lock(mutex_);
    if (status_ != AuthorizationStatus::Authorized) return {};
    // The path is copied so that reading and parsing do not hold the lock.
    file = file_;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return parseVCards(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace kits
