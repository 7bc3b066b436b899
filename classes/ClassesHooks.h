#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZQVShareFinishReceiver.h"

namespace ui {
class ViewController;
}
class ZQVClassInfoModel;

// The share wrapper as the class screens use it: the content to share, then the platform to share
// it to ("qq", "wxsession").
class ClassesSocial {
 public:
  virtual ~ClassesSocial() = default;
  virtual void shareList(const std::string& text, const std::string& title, const std::string& url,
                         const std::shared_ptr<ZQVShareFinishReceiver>& screen) = 0;
  virtual void socialViewClick(const std::string& name) = 0;
};

// What the class screens need of folders above this one (the signed-in user, the share wrapper,
// the class address book). The app fills it at start-up; empty answers mean nobody is signed in or
// the service is not there.
struct ClassesHooks {
  std::function<std::string()> loginUserId;
  std::function<std::vector<std::string>()> childUserIds;
  std::function<std::string()> loginRealName;
  // The service's web address ("http://" and host), the start of share links.
  std::function<std::string()> webLink;
  // Sets up the share targets with the link of the WeChat and QQ handlers.
  std::function<void(const std::string& url)> socialConfiguration;
  std::function<std::shared_ptr<ClassesSocial>()> makeSocial;
  // The class address book of one class, ready to push.
  std::function<std::shared_ptr<ui::ViewController>(const ZQVClassInfoModel& classInfo)> makeClassMembersScreen;
  // The conversation list's short time text of a moment (milliseconds since 1970).
  std::function<std::string(std::int64_t milliseconds)> listTimeText;
};

void setClassesHooks(ClassesHooks hooks);
const ClassesHooks& classesHooks();
// The signed-in user's id, or "".
std::string classesLoginUserId();
// The user ids of the signed-in user's children.
std::vector<std::string> classesChildUserIds();
// The signed-in user's real name, or "".
std::string classesLoginRealName();
