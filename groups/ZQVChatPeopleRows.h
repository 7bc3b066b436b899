#pragma once
#include <memory>
#include <string>

#include "server/SqlValue.h"

struct ZQVChatPersonModel;

// What the friend-request and contact tables share: a person row read back by user id.
namespace chat_people_rows {
bool run(const std::string& sql, const SqlArgs& args);
std::shared_ptr<ZQVChatPersonModel> loadPerson(const std::string& table, bool withRequest, const std::string& userId);
}  // namespace chat_people_rows
