#pragma once
#include <memory>
#include <string>

// Files someone still needs (a recording waiting in the upload queue, the parts of an offline
// homework being handed in). The cache sweeps leave a held file where it is. A hold lasts as long
// as the token; the same file may be held more than once.
class ZQVHeldFiles {
 public:
  using Hold = std::shared_ptr<void>;

  // Holds the file until the returned token goes; an empty path gives an empty token.
  static Hold hold(const std::string& path);
  static bool isHeld(const std::string& path);
};
