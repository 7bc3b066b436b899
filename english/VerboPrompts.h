#pragma once
#include <functional>
#include <memory>

class ZQVImageAlertView;

// The section's own picture prompts, shown over the key window and returned so that the screen can
// take them away with itself. A callback gets the pressed button's number, 0 for the close button
// (then the prompt removes itself).
namespace verbo_prompts {

// "领取宝箱失败": the unit's box opens only when every part of it was graded A.
std::shared_ptr<ZQVImageAlertView> treasureBoxGetFail(std::function<void(long index)> block);
// "当前课文暂时没有练习", one button and no close button.
std::shared_ptr<ZQVImageAlertView> noExerciseData(std::function<void(long index)> block);

}  // namespace verbo_prompts
