#pragma once
#include <functional>
#include <optional>
#include <string>

class ZQVUserInfoModel;

// The parent a request was sent for, kept with it until the answer comes. What the answer stores
// goes into that parent's data, and only while that parent is still the one signed in: after a
// sign-out, or a sign-out and another parent's sign-in, it belongs to nobody here.
class Asker {
 public:
  // The parent signed in now (nobody when nobody is, or the record has no id).
  Asker();
  const std::optional<std::string>& userId() const { return userId_; }
  // Whether someone was signed in when the request went out and is the one signed in now.
  bool stillSignedIn() const;
  // Makes `change` to the asking parent's record when `userId` is that parent's, else to each of
  // its children of `userId`, while that parent is still the one signed in; the screens showing the
  // record are told. The record in memory is the one changed, even when it was read again since
  // the request went out.
  void changeRecord(const std::string& userId, const std::function<void(ZQVUserInfoModel&)>& change) const;

 private:
  std::optional<std::string> userId_;
};
