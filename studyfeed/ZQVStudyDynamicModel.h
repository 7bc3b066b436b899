#pragma once
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

// One study-feed item as the notice pull delivers it (a message of kind "9").
struct ZQVStudyDynamicModel {
  std::string noticeId;
  std::string loginUserId;
  std::string unreadCount;
  std::string dataServerDomain;
  std::string title;
  std::string content;
  std::string sendTime;
  std::string contentId;
  std::string image;

  static std::shared_ptr<ZQVStudyDynamicModel> studyDynamicWithDic(const sys::Json& dictionary);
};
