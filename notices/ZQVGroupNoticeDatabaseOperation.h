#pragma once
#include "server/SharedDatabase.h"

inline constexpr char kGroupNoticeDatabaseName[] = "groupnotificationdatabase";

// Owner of Documents/groupnotificationdatabase.db, the group bulletins' own file: one connection
// kept open for the process and shared by the bulletin tables (dbPath, dbExists, copyDB — which
// nothing calls —, openDatabase, closeDatabase, executeUpdateWithSqlString). A table operation
// holds the Lock that openDatabase() gives for its whole length.
class ZQVGroupNoticeDatabaseOperation : public ResourceDatabaseOpener<kGroupNoticeDatabaseName> {};
