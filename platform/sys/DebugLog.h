#pragma once
#include <functional>
#include <string>

namespace sys {

// The debug log: lines for whoever develops or supports the app, never shown to the user. Lines go
// to the sink when one is set, else to standard error while the environment variable
// VAVO_DEBUG_LOG is set, else nowhere. Safe to call from any thread.
void debugLog(const std::string& line);
// Whether a line would go anywhere, so a caller can skip composing one nobody reads.
bool debugLogEnabled();

using DebugLogSink = std::function<void(const std::string& line)>;
// Sends the lines to `sink` (an empty one restores the default); answers the sink it replaces.
DebugLogSink setDebugLogSink(DebugLogSink sink);

}  // namespace sys
