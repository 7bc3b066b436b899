#pragma once
#include <functional>
#include <memory>

class ZQVImageAlertView;

// The fixed picture prompts of the reading flows, each shown at once over the key window and
// returned so that the caller can keep it and take it away. A callback gets 1 for the prompt's
// button (the prompt stays up) and 0 for the close button (the prompt goes away).
class ZQVImageAlertViewUtensil {
 public:
  using Block = std::function<void(long index)>;

  // "原音下载中": no button, no close button.
  static std::shared_ptr<ZQVImageAlertView> spokenDownLoading();
  // "下载失败" with "重新下载".
  static std::shared_ptr<ZQVImageAlertView> spokenDownLoadErrorBlock(Block block);
  // "网络请求失败" with "重试".
  static std::shared_ptr<ZQVImageAlertView> spokenNetWorkErrorBlock(Block block);
  // The English section's skin of the same request-failed prompt.
  static std::shared_ptr<ZQVImageAlertView> verBoNetWorkErrorBlock(Block block);
};
