#include "net/URLCache.h"

#include "net/ImageLoader.h"

namespace net {

ImageLoader& URLCache::resources() {
  static ImageLoader* loader = new ImageLoader("URLCache");  // lives as long as the process
  return *loader;
}

void URLCache::removeAllCachedResponses() {
  resources().clearMemory();
  resources().clearDisk();
}

}  // namespace net
