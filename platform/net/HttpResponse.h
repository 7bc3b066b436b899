#pragma once
#include <string>
#include <utility>
#include <vector>

namespace net {

// What the server answered: the final status, its header lines in order and the body (empty for a
// download, whose body went into the file).
struct HttpResponse {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name, compared without regard to case; empty when absent.
  std::string header(const std::string& name) const;
};

}  // namespace net
