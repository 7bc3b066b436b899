#pragma once
#include <functional>
#include <string>

// The headless walk through the parents' school of a signed-in parent: the tab with its articles
// ("school.png"), an article's page of the website ("article.png"), the subscription
// ("subscription.png"), the favourites after a synchronisation ("favourites.png") and one of them
// as the native article ("article-native.png"). False when a picture could not be written or a
// screen did not open.
bool parentSchoolWalk(const std::function<void(double seconds)>& runFor,
                      const std::function<bool(const std::string& name)>& shoot);
