/*
 * Decides whether this is the in-house build from the bundle identifier's last characters.
 */
#include "app/AppBuild.h"

#include <string>

#include "foundation/ZQVCustomExtra.h"

bool isInHouseBuild() {
  const std::string id = ZQVCustomExtra::getBundleIdentifier();
  // The length test comes first because size() - 4 would wrap on a shorter identifier.
  return id.size() >= 4 && id.compare(id.size() - 4, 4, "-app") == 0;
}
