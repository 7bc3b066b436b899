#pragma once
#include <functional>
#include <string>

namespace ui {

// Takes an address Application::openURL hands over; answers whether it was opened.
using URLOpener = std::function<bool(const std::string& url)>;

// Where Application::openURL sends web links (http and https) besides recording them: the
// desktop program's system browser. None by default, so tests and headless runs only record.
void setWebURLOpener(std::function<void(const std::string& url)> opener);

// Where Application::openURL sends calls ("tel:" and "telprompt:"): the telephony kit, which the
// app connects at launch. None by default: calls then open nothing.
void setTelURLOpener(URLOpener opener);
// Where "sms:" addresses go: the message composer, which the app connects at launch.
void setSmsURLOpener(URLOpener opener);
// Where "mailto:" addresses go: the desktop's mail program, in the desktop program only.
void setMailURLOpener(URLOpener opener);

}  // namespace ui
