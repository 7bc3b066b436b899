/*
 * Hands out app settings by key and the advertising identifier, as strings returned by value.
 */
#include "foundation/AppSettings.h"

std::string appSetting(const std::string& key) { return ""; }
std::string advertisingIdentifier() { return ""; }
