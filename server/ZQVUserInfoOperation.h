#pragma once
#include "server/SharedDatabase.h"

inline constexpr char kUserInfoDatabaseName[] = "userinfodatabase";

// The reference database "userinfodatabase.db" in Documents (classes, users, relations, grades,
// phases of studying, subjects), reached through one shared connection. Holding the Lock that
// openDatabase() returns keeps other threads off the connection.
class ZQVUserInfoOperation : public ResourceDatabaseOpener<kUserInfoDatabaseName> {};
