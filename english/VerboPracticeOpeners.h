#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "english/ZQVVerboRecords.h"

namespace ui {
class ViewController;
}
class ZQVSpokenHomeWorkModel;
class ZQVUserInfoModel;

// How the section's lists open its practice screens (the read-along screens, their results list and
// the dialogue practice list). The app registers `verboReadingOpeners()`; tests may register a
// recorder instead.
struct VerboPracticeOpeners {
  struct Request {
    // "ZQVVerboWordLinkReadViewController", "ZQVVerboSentenceLinkReadViewController" (reading
    // along), "ZQVVerboReadWordViewController" (every item recorded: the list with scores) or
    // "ZQVVerboDialoguePracticeViewController".
    std::string screen;
    std::shared_ptr<ZQVSpokenHomeWorkModel> homework;
    std::shared_ptr<ZQVUserInfoModel> student;
    std::string appType;  // "1" a unit, "3" a word group of intensify practice
    std::string type;     // "1" words, "2" sentences, "3" dialogues, "5" a word group
    bool isFinish = false;
    std::optional<ZQVVerboUnitModel> unit;  // the dialogue practice list's unit
  };
  // The screen to push, or nothing when none is registered (then nothing opens).
  std::function<std::shared_ptr<ui::ViewController>(const Request& request)> practiceScreen;
};

void setVerboPracticeOpeners(VerboPracticeOpeners openers);
const VerboPracticeOpeners& verboPracticeOpeners();
// The registered screen for `request`, or nothing.
std::shared_ptr<ui::ViewController> verboPracticeScreen(const VerboPracticeOpeners::Request& request);

// The section's own practice screens, made from a request.
VerboPracticeOpeners verboReadingOpeners();
