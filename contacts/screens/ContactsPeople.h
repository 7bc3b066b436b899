#pragma once
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

struct ZQVClassMember;
class ZQVUserInfoModel;

// How the contacts screens turn class members into the person records their pages show.
namespace contacts_people {

// A parent as a relations entry of a user record ("userId", "userType", "realName", "mobile",
// "avatar", "isImUser", "relation", "sex").
sys::Json relationEntryOf(const ZQVClassMember& parent);
// The user record of such an entry.
std::shared_ptr<ZQVUserInfoModel> userInfoFromRelation(const sys::Json& entry);
// A text value of an entry, "" when absent.
std::string entryText(const sys::Json& entry, const char* key);
// Whether the signed-in user is a teacher.
bool signedInIsTeacher();
// Reports an analytics event through the foundation's hook, when one is set.
void track(const char* event);

}  // namespace contacts_people
