/*
 * Keeps one process-wide set of hooks, built on first use and replaced as a whole by the setter.
 */
#include "accounts/AccountsHooks.h"

namespace {
AccountsHooks& hooks() {
  static AccountsHooks registered;
  return registered;
}
}  // namespace

void setAccountsHooks(AccountsHooks value) { hooks() = std::move(value); }
const AccountsHooks& accountsHooks() { return hooks(); }
