// The settings the fake service signs with when none are named: the tree's own example.
#include "tools/service/FakeService.h"

namespace fake {

std::filesystem::path FakeService::defaultSettingsFile() { return VAVO_SETTINGS_EXAMPLE; }

}  // namespace fake
