/*
 * Shared helpers behind the contacts screens: they convert parents into JSON entries and those
 * entries into user records, read letter lists and their side index, and carry out invitations and
 * calls. The two invitations report their outcome in a callback, which reaches the screen through
 * a weak pointer and does nothing once the screen is gone, unless inviteToInstall was told to keep
 * it.
 */
#include "contacts/screens/ContactsPeople.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ZQVCommunicationAsyncBlockRequest.h"
#include "foundation/BaseViewController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVClassMemberModel.h"
#include "kits/MessageComposer.h"
#include "kits/Telephony.h"
#include "messaging/ChatSendHelper.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/TableView.h"

namespace contacts_people {

// The keys written here are the ones userInfoFromRelation reads, so a change to one needs the same
// change in the other.
sys::Json relationEntryOf(const ZQVClassMember& parent) {
  return sys::Json{{"userId", parent.userID},   {"userType", parent.userType}, {"realName", parent.realName},
                   {"mobile", parent.mobile},   {"avatar", parent.avatar},     {"isImUser", parent.isImUser},
                   {"relation", parent.relation}, {"sex", parent.sex}};
}

std::string entryText(const sys::Json& entry, const char* key) {
  if (!entry.is_object()) return "";
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return "";
  // Values that are not texts come out as text too, so an id may arrive as a number or as a
  // string.
  return sys::describe(*it);
}

std::shared_ptr<ZQVUserInfoModel> userInfoFromRelation(const sys::Json& entry) {
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->userId = entryText(entry, "userId");
  user->userType = entryText(entry, "userType");
  user->realName = entryText(entry, "realName");
  user->mobile = entryText(entry, "mobile");
  user->avatar = entryText(entry, "avatar");
  user->isImUser = entryText(entry, "isImUser");
  user->relationid = entryText(entry, "relation");
  user->sex = entryText(entry, "sex");
  return user;
}

bool signedInIsTeacher() {
  auto user = ZQVUserInformation::loginUser();
  // With nobody signed in the answer is no.
  return user && str(user->userType) == "T";
}

void track(const char* event) {
  if (foundationHooks().analyticsEvent) foundationHooks().analyticsEvent(event);
}

const sys::Json& sectionRows(const sys::Json& section) {
  // Static because a reference to it is returned; the other result points into `section` and lives
  // only as long as that does.
  static const sys::Json none = sys::Json::array();
  return section.is_object() && !section.empty() && section.begin().value().is_array() ? section.begin().value() : none;
}

std::vector<std::string> letterIndexTitles() {
  std::vector<std::string> titles{ui::TableView::kIndexSearch, "★"};
  for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
  titles.emplace_back("#");
  return titles;
}

// Here key i is section i, with no fixed section in front: with keys {"A", "C"}, "C" gives 1 and
// "B" gives -1.
std::optional<int> scrollToIndexTitle(ui::TableView& table, const std::string& title,
                                      const std::vector<std::string>& keys, bool hasRows) {
  if (title == ui::TableView::kIndexSearch) {
    table.setContentOffset({0, 0}, true);
    return 0;
  }
  if (title == "★") {
    // An empty list has no row 0 to scroll to, so it only gets the return value.
    if (hasRows) table.scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, true);
    return 0;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == title) {
      table.scrollToRowAtIndexPath({int(i), 0}, ui::TableViewScrollPosition::Top, true);
      return int(i);
    }
  }
  return -1;
}

void inviteToInstall(const std::shared_ptr<BaseViewController>& screen, const std::string& userId, bool asNotice,
                     bool answerAfterLeaving) {
  if (!screen) return;
  screen->showWaitWithMessage("正在邀请...");
  std::weak_ptr<BaseViewController> weak = screen;
  // A screen that answers after leaving is kept until the reply comes.
  std::shared_ptr<BaseViewController> kept = answerAfterLeaving ? screen : nullptr;
  ZQVCommunicationAsyncBlockRequest::sharedInstance()->asyncFetchInviteMyColleagueWithColleagueID(
      userId, [weak, kept, asNotice](const std::optional<sys::Error>& error) {
        // `kept` holds the screen alive as long as this callback exists; without it the screen may
        // be gone by now, and the reply is dropped.
        auto self = kept ? kept : weak.lock();
        if (!self) return;
        self->closeWaitView();
        if (error) {
          self->showErr(&*error, "网络异常稍后重试");
        } else if (asNotice) {
          self->showNotice("邀请成功");
        } else {
          self->showHint("邀请成功");
        }
      });
}

void inviteBySMS(const std::shared_ptr<BaseViewController>& screen, const std::string& mobile,
                 const std::string& userType, bool asNotice) {
  if (!screen) return;
  std::vector<std::string> recipients;
  // A text that is no person's number leaves the list empty, and the composer is still asked for.
  if (auto number = kits::Telephony::personNumber(mobile)) recipients.push_back(*number);
  std::weak_ptr<BaseViewController> weak = screen;
  ChatSendHelper::sendSMS(ChatSendHelper::addFeiendMsgWithClassUserType(userType), recipients, screen,
                          [weak, asNotice](kits::ComposeResult result) {
                            auto self = weak.lock();
                            if (!self) return;
                            const char* text = result == kits::ComposeResult::Sent ? "短信已发送" : "短信未发送";
                            if (asNotice) self->showNotice(text);
                            else self->showHint(text);
                          });
}

void callPerson(BaseViewController& screen, const std::string& number) {
  // A device without a phone gets the same hint as an unusable number.
  auto phone = kits::Telephony::shared();
  // Only a person's number reaches the dialler: no "*", "#", "," or ";" codes.
  if (!phone || !ZQVObjectUtil::isValidString(number) || !kits::Telephony::personNumber(number)) {
    screen.showHint("该成员电话号码无效", 3);
    return;
  }
  phone->callPerson(number);
}

}  // namespace contacts_people
