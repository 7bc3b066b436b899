#pragma once
#include <functional>
#include <string>
#include <vector>

// The study feed's voices on the app's shared player: a list of addresses played one after another
// by one multi-voice player that the feed's cards share.
namespace study_feed_voices {

// Starts the list from its first voice (fetching voices first when needed); `ended` runs once when
// the last voice has ended or another player took over. A new list stops the one playing and tells
// its listener first. False when nothing could start.
bool play(const std::vector<std::string>& urls, std::function<void()> ended);
// Pauses the list playing, if any; its listener is not told.
void pause();
// Whether the shared player plays now.
bool isPlaying();
// Stops the shared player and lets the listener go without telling it.
void close();

}  // namespace study_feed_voices
