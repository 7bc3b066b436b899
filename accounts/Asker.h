#pragma once
#include <optional>
#include <string>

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

 private:
  std::optional<std::string> userId_;
};
