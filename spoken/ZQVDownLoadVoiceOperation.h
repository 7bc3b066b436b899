#pragma once
#include "server/SharedDatabase.h"

inline constexpr char kDownloadVoiceDatabaseName[] = "downloadvoice";

// The voice-download database "downloadvoice.db" in Documents, one shared connection.
class ZQVDownLoadVoiceOperation : public ResourceDatabaseOpener<kDownloadVoiceDatabaseName> {};
