#pragma once

namespace media {

enum class AppActivity { Active, Inactive, Background };

// Whether the app is in front, as screens that play or record read it (a voice stops when the app
// leaves the front). The application shell keeps it current; changes post kDidChange.
class ApplicationState {
 public:
  static constexpr const char* kDidChange = "VavoApplicationStateDidChangeNotification";

  static AppActivity current();
  static bool isActive() { return current() == AppActivity::Active; }
  static void set(AppActivity activity);
};

}  // namespace media
