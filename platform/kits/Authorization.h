#pragma once
#include <functional>

namespace kits {

// Whether the user lets the app use a device service (camera, address book).
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The user's answer to a permission question, delivered on the main loop.
using AccessHandler = std::function<void(bool granted)>;

}  // namespace kits
