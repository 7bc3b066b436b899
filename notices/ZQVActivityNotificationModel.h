#pragma once
#include <memory>
#include <optional>
#include <string>

#include "sys/JsonFwd.h"

// One activity notice (a campaign with a banner, a period and a web page), with the server's keys
// as field names. Shared by every account of the phone.
struct ZQVActivityNotificationModel {
  std::string activityId;
  std::string name;
  std::string keyword;
  std::string count;
  std::string display;
  std::string startTime;
  std::string endTime;
  std::string releaseTime;
  std::string url;
  std::string image;
  std::optional<std::string> isShare;  // "1" when the page may be shared; unset while not sent

  // The fields of the keys present in one reply dictionary (numbers as decimal text, null as "").
  static std::shared_ptr<ZQVActivityNotificationModel> initDictionary(const sys::Json& data);
  // An unset `isShare` becomes "1"; one sent, empty or null included, stays as sent.
  void fillUp();
  // "[keyword]name", or the name alone without a keyword.
  std::string displayTitle() const;
};
