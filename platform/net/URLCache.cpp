#include "net/URLCache.h"

#include "net/ImageLoader.h"

namespace net {

void URLCache::removeAllCachedResponses() {
  ImageLoader::shared().clearMemory();
  ImageLoader::shared().clearDisk();
}

}  // namespace net
