#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

class BaseViewController;
struct ZQVClassMember;
class ZQVUserInfoModel;
namespace ui {
class TableView;
}  // namespace ui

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

// The rows of one section of a letter list ({"A": [...]}): its one value when that is an array,
// else an empty array.
const sys::Json& sectionRows(const sys::Json& section);

// The side index of the letter lists: the search sign, "★", "A" to "Z", "#".
std::vector<std::string> letterIndexTitles();
// Scrolls a letter list for an index title: the search sign to the top, "★" to the first row (when
// there is one), a letter of `keys` to its section; -1 leaves the list where it is.
std::optional<int> scrollToIndexTitle(ui::TableView& table, const std::string& title,
                                      const std::vector<std::string>& keys, bool hasRows);
// Asks the service to invite one person to install the app: "正在邀请..." until it answers, then its
// error (or "网络异常稍后重试") or "邀请成功", as a notice or as a hint. With `answerAfterLeaving` the
// screen is kept until the answer, which then closes its wait and shows the outcome even after the
// screen was left; else a screen that is gone hears nothing.
void inviteToInstall(const std::shared_ptr<BaseViewController>& screen, const std::string& userId, bool asNotice,
                     bool answerAfterLeaving = false);
// Opens the SMS composer with the app's invitation for a person of `userType`, addressed to the
// person's number when it is one (formatting dropped, digits with an optional "+"), else without a
// recipient; when the composer closes, "短信已发送" or "短信未发送" as a notice or as a hint.
void inviteBySMS(const std::shared_ptr<BaseViewController>& screen, const std::string& mobile,
                 const std::string& userType, bool asNotice);
// Dials a person's number through the phone when it is one, else "该成员电话号码无效" for 3 s.
void callPerson(BaseViewController& screen, const std::string& number);

}  // namespace contacts_people
