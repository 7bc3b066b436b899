#pragma once
#include <functional>
#include <string>

// The headless walk through the class address book, opened as the home-school menu opens it. For a
// teacher: the contacts home, the colleagues, one colleague's card and a class's address book
// (contacts-home.png, colleagues.png, colleague.png, class-page.png); for a parent: the class
// address books and a member's page (contacts-book.png, contacts-member.png). `runFor` and
// `shoot` as for the other walks; false when a picture could not be written or a screen did not
// open.
bool contactsWalk(const std::function<void(double seconds)>& runFor,
                  const std::function<bool(const std::string& name)>& shoot);

// A parent's walk through the chat contacts' class list and the phone's contacts: "手机联系人"
// read from the address book (phone-contacts.png), the class's member list (class-members.png), a
// teacher's card (card-teacher.png) and a pupil's parents (chooser.png).
bool phoneContactsWalk(const std::function<void(double seconds)>& runFor,
                       const std::function<bool(const std::string& name)>& shoot);
