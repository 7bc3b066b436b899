#pragma once
#include <functional>
#include <string>
#include <vector>

// What the class screens need of the signed-in user, which lives in a folder above this one. The
// app fills it at start-up; empty answers mean nobody is signed in.
struct ClassesHooks {
  std::function<std::string()> loginUserId;
  std::function<std::vector<std::string>()> childUserIds;
};

void setClassesHooks(ClassesHooks hooks);
const ClassesHooks& classesHooks();
// The signed-in user's id, or "".
std::string classesLoginUserId();
// The user ids of the signed-in user's children.
std::vector<std::string> classesChildUserIds();
