#pragma once
#include <functional>
#include <string>

// The headless walk through a returning parent's spoken homework on the demo service: the homework
// to do from the homework tab with its read-along screen and the question on the way back
// (spoken-details.png, spoken-readalong.png, spoken-back.png); the finished homework with its grades,
// recordings and the teacher's comment, its words list with a recording made from the microphone
// (spoken-finished.png, spoken-reading-list.png, spoken-recorded.png); the same homework still to be
// handed in, with the confirmation (spoken-submit.png, spoken-submit-alert.png); and the expired one
// (spoken-expired.png). `runFor` and `shoot` as for the other walks; false when a picture could not
// be written or a screen did not open.
bool spokenWalk(const std::function<void(double seconds)>& runFor,
                const std::function<bool(const std::string& name)>& shoot);
