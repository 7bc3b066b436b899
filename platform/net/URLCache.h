#pragma once

namespace net {

// The process's store of fetched responses. The request engine keeps none, so what it holds are
// the shared picture loader's pictures, in memory and on disk.
class URLCache {
 public:
  // Forgets every stored response: the next load of any address goes to the network.
  static void removeAllCachedResponses();
};

}  // namespace net
