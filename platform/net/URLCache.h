#pragma once

namespace net {

class ImageLoader;

// The process's store of web responses: what web views fetch besides their pages (their pictures),
// in memory and in a disk folder of its own ("URLCache" in the sandbox's Caches folder). The
// request engine keeps no responses, and the app's own picture cache (ImageLoader::shared(): avatars,
// feed pictures) is apart from it. Main loop only.
class URLCache {
 public:
  // The loader of web views' pictures, which keeps them in this cache.
  static ImageLoader& resources();
  // Forgets every stored web response, in memory and on disk: the next load of any page's picture
  // goes to the network. The app's picture cache keeps what it holds.
  static void removeAllCachedResponses();
};

}  // namespace net
