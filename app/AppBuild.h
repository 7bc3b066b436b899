#pragma once

// The in-house build is told by its bundle identifier ending in "-app"; it has its own keys,
// messaging push certificate and install link.
bool isInHouseBuild();
