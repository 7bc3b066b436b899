/*
 * Keeps one process-wide set of hooks, built on first use; setting replaces the whole set, not
 * single members.
 */
#include "contacts/screens/ContactsHooks.h"

namespace contacts_hooks_detail {
ContactsHooks& stored() {
  static ContactsHooks hooks;
  return hooks;
}
}  // namespace contacts_hooks_detail

void setContactsHooks(ContactsHooks hooks) { contacts_hooks_detail::stored() = std::move(hooks); }
const ContactsHooks& contactsHooks() { return contacts_hooks_detail::stored(); }
