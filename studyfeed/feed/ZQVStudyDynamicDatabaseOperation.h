#pragma once
#include "server/SharedDatabase.h"

inline constexpr char kStudyDynamicDatabaseName[] = "studydynamicdatabase";

// The study feed's database file in Documents ("studydynamicdatabase.db") and its one shared
// connection. The file is made empty by the first open; the tables by the store's first use.
class ZQVStudyDynamicDatabaseOperation : public ResourceDatabaseOpener<kStudyDynamicDatabaseName> {};
