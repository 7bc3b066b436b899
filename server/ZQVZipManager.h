#pragma once
#include <functional>
#include <string>

// Web-page packages on the device.
class ZQVZipManager {
 public:
  // Unpacking a package. The app ships without an unpacker: this does nothing and calls neither
  // closure, so no package version is ever stored as installed.
  static void UnzipOpenFile(const std::string& zipPath, const std::function<void()>& success,
                            const std::function<void()>& failure);
  static void deleteFile(const std::string& path);
  // Documents/www.
  static std::string HtmlPath();
  // A file of the app bundle.
  static std::string htmlResPath(const std::string& fileName);
};
