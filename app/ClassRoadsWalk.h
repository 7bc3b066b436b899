#pragma once
#include <functional>
#include <string>

// The headless walk through a signed-in parent's class screens: the home-school tab, the class
// applications and one of them, then the details of the first class group and its share panel.
// `runFor` runs the main loop for some seconds, `shoot` writes a picture of the window under a
// file name and says whether it could. False when a picture could not be written or a screen
// did not open.
bool classRoadsWalk(const std::function<void(double seconds)>& runFor,
                    const std::function<bool(const std::string& name)>& shoot);
