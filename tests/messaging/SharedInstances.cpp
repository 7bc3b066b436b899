// The chat's shared instances that a test's screens fill, put back by the harness after each test.
#include "messaging/MessageReadManager.h"
#include "support/core/SharedInstances.h"

namespace messaging_shared_instances {

// The picture browser keeps the window it first presented on and the pictures it showed.
const test::PutBackAfterEachTest kReadManager([] { MessageReadManager::resetShared(); });

}  // namespace messaging_shared_instances
