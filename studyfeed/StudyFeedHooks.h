#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// What the study feed needs of the layers above it, registered once at start-up by the app.
// Members left empty do nothing, play nothing and open nothing.
struct StudyFeedHooks {
  // The app's shared voice player: plays the addresses one after the other (fetching them first
  // when needed) and runs `ended` when the last one has ended or another player took over. False
  // when nothing could start.
  std::function<bool(const std::vector<std::string>& urls, std::function<void()> ended)> playVoices;
  // Pauses what the shared player plays.
  std::function<void()> pauseVoices;
  // Whether the shared player is playing now.
  std::function<bool()> isVoicePlaying;
  // Stops the shared player and lets its current listener go.
  std::function<void()> closeRecoringVoice;
};

void setStudyFeedHooks(StudyFeedHooks hooks);
const StudyFeedHooks& studyFeedHooks();
