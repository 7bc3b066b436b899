#pragma once
#include <functional>

namespace ui {
class ViewController;
}

// What the read-along screens need of the spoken screens above them, registered at start-up.
struct ReadAlongHooks {
  // Whether a screen is a spoken homework details screen (where a reading goes back to).
  std::function<bool(const ui::ViewController& screen)> isSpokenHomeworkDetails;
};

void setReadAlongHooks(ReadAlongHooks hooks);
const ReadAlongHooks& readAlongHooks();
