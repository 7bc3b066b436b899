#pragma once
#include <functional>
#include <string>

namespace ui {

// Where Application::openURL sends web links (http and https) besides recording them: the
// desktop program's system browser. None by default, so tests and headless runs only record.
void setWebURLOpener(std::function<void(const std::string& url)> opener);

// Where Application::openURL sends "tel:" calls besides recording them: the telephony kit, which
// the app connects at launch. None by default.
void setTelURLOpener(std::function<void(const std::string& url)> opener);

}  // namespace ui
