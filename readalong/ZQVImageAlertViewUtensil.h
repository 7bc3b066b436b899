#pragma once
#include <functional>
#include <memory>
#include <string>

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
  // "作业批改中": with a non-empty button title one button naming the next item; otherwise the
  // waiting text and no control at all (only the caller can take it away).
  static std::shared_ptr<ZQVImageAlertView> spokenHomeWorkReadAuditScoreButtonTitle(const std::string& buttonTitle,
                                                                                    Block block);

  // --- The English section's skin: the same texts, buttons with a stretched picture ---
  static std::shared_ptr<ZQVImageAlertView> verBoReadAuditScoreButtonTitle(const std::string& buttonTitle, Block block);
  static std::shared_ptr<ZQVImageAlertView> verBoDownLoading();
  static std::shared_ptr<ZQVImageAlertView> verBoDownLoadErrorBlock(Block block);
  static std::shared_ptr<ZQVImageAlertView> verBoNetWorkErrorBlock(Block block);
  // "领取宝箱失败" with "我知道了".
  static std::shared_ptr<ZQVImageAlertView> verboTreasureBoxGetFailBlock(Block block);
  // An empty title row over "当前课文暂时没有练习…" with "我知道了"; no close button.
  static std::shared_ptr<ZQVImageAlertView> verBoNoExerciseDataBlock(Block block);
};
