#pragma once
#include <string>

// Deployment values the app reads by name (outside services' keys, download links, names of the
// sibling apps), from the settings file read at start-up. Empty when the file does not name one.
std::string appSetting(const std::string& key);

// The device's advertising identifier as an upper-case UUID text; empty when the user limited
// ad tracking. Made once per device and kept outside the app's data, as the system keeps it.
std::string advertisingIdentifier();
