#pragma once
#include <functional>
#include <memory>
#include <string>

// A screen that shares. The share panel is shown for such a screen only, and a share finished on
// any platform reaches it as socialFinish with the platform's code ("1" QQ, "2" WeChat, "3" Weibo).
class ZQVShareFinishReceiver {
 public:
  virtual ~ZQVShareFinishReceiver() = default;
  virtual void socialFinish(const std::string& code) = 0;
};

// Shows the share panel for `screen` with a text, a title and a link; the result is the share
// object the screen keeps for as long as it shares. The app fills one of these for every folder
// whose screens share.
using ZQVShowShareList = std::function<std::shared_ptr<void>(
    const std::string& text, const std::string& title, const std::string& url,
    const std::shared_ptr<ZQVShareFinishReceiver>& screen)>;
