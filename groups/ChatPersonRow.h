#pragma once

namespace SQLite {
class Statement;
}  // namespace SQLite

struct ZQVChatPersonModel;

// The person columns the contact and friend-request tables share (userId, realName, avatar, mobile,
// userType, sex, isImUser), read as texts into a record.
void readChatPersonColumns(SQLite::Statement& row, ZQVChatPersonModel& person);
