// The chat facade's short-user look-up. It reads and writes account records, which stand above the
// rest of the facade, so it is built with the group screens.
#include "accounts/ZQVUserInfoModel.h"
#include "foundation/ZQVBaseModel.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/screens/ZQVSimpleUserInfoDB.h"
#include "sys/Json.h"

namespace simple_info_fetch_detail {

std::string replyText(const sys::Json& dictionary, const char* key) {
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : "";
}

std::string replyMessage(const sys::Json& reply) {
  return reply.is_object() ? replyText(reply, "msg") : "";
}

// The short record of a "/04/1" person; null when the reply names nobody.
std::shared_ptr<ZQVUserInfoModel> shortUserOf(const sys::Json& data) {
  if (!data.is_object() || !ZQVObjectUtil::isValidString(replyText(data, "userId"))) return nullptr;
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->fillUp();
  user->userId = replyText(data, "userId");
  user->avatar = replyText(data, "avatar");
  user->userType = replyText(data, "userType");
  user->isImUser = replyText(data, "isImUser");
  user->sex = replyText(data, "sex");
  user->mobile = replyText(data, "mobile");
  user->realName = replyText(data, "realName");
  user->status = !data.contains("status") || replyText(data, "status") == "1" ? 1 : 0;
  return user;
}

}  // namespace simple_info_fetch_detail

void ZQVChatAsyncBlockRequest::asyncFetchSimpleInfoWithUserID(const std::string& userId,
                                                              UserInfoCompletion completion) {
  using namespace simple_info_fetch_detail;
  if (!ZQVObjectUtil::isValidString(userId)) {
    if (completion) completion(nullptr, errorWithMsg("-->[简单用户信息接口] -->userId为空"));
    return;
  }
  // Without a completion nobody waits for the answer: the call only refreshes the stored record.
  if (!completion) {
    completion = [](const std::shared_ptr<ZQVUserInfoModel>&, const std::optional<sys::Error>&) {};
  } else if (auto stored = ZQVSimpleUserInfoDB::loadUserInfoWithUserID(userId)) {
    completion(stored, std::nullopt);
    return;
  }
  fetchPersonDataWithUserID(
      userId,
      [completion](const sys::Json& data, const sys::Json& reply) {
        auto user = shortUserOf(data);
        if (!user) {
          completion(nullptr, errorWithMsg(replyMessage(reply)));
          return;
        }
        ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(user);
        completion(user, std::nullopt);
      },
      [completion](const sys::Error& error) { completion(nullptr, error); });
}
