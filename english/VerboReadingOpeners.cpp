/*
 * Turns a practice request into a ready screen. The returned opener compares the requested class
 * name with the ones it knows, makes that screen and copies the homework, child and kind into it
 * before the caller pushes it.
 */
#include "english/VerboPracticeOpeners.h"
#include "english/ZQVVerboDialoguePracticeViewController.h"
#include "english/ZQVVerboReadWordViewController.h"
#include "english/ZQVVerboSentenceLinkReadViewController.h"
#include "english/ZQVVerboWordLinkReadViewController.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"

namespace verbo_reading_openers_detail {

// Works for a screen class that has these four fields; the compiler checks this for each class
// named below.
template <class Screen>
std::shared_ptr<Screen> readingScreen(const VerboPracticeOpeners::Request& request) {
  auto screen = std::make_shared<Screen>();
  screen->spolenHomeWorkModel = request.homework;
  screen->studentModel = request.student;
  // An empty appType or type in the request leaves the value the screen set for itself.
  if (!request.appType.empty()) screen->appType = request.appType;
  if (!request.type.empty()) screen->type = request.type;
  return screen;
}

}  // namespace verbo_reading_openers_detail

VerboPracticeOpeners verboReadingOpeners() {
  using namespace verbo_reading_openers_detail;
  VerboPracticeOpeners openers;
  openers.practiceScreen = [](const VerboPracticeOpeners::Request& request) -> std::shared_ptr<ui::ViewController> {
    if (request.screen == "ZQVVerboWordLinkReadViewController")
      return readingScreen<ZQVVerboWordLinkReadViewController>(request);
    if (request.screen == "ZQVVerboSentenceLinkReadViewController")
      return readingScreen<ZQVVerboSentenceLinkReadViewController>(request);
    if (request.screen == "ZQVVerboReadWordViewController") {
      auto list = readingScreen<ZQVVerboReadWordViewController>(request);
      // Set on the results list alone; the two reading screens are made without it.
      list->isFinish = request.isFinish;
      return list;
    }
    if (request.screen == "ZQVVerboDialoguePracticeViewController") {
      auto list = std::make_shared<ZQVVerboDialoguePracticeViewController>();
      list->spolenHomeWorkModel = request.homework;
      list->studentModel = request.student;
      // This list is filled by hand: an empty appType becomes "1", and type is "3" whatever the
      // request says.
      list->appType = request.appType.empty() ? "1" : request.appType;
      list->type = "3";
      if (request.unit) list->unit = *request.unit;
      // The dialogues are copied from the homework when it has them; otherwise the list keeps its
      // initial data.
      if (request.homework && request.homework->dialogList) list->dataSource = *request.homework->dialogList;
      return list;
    }
    // An unknown name gives no screen.
    return nullptr;
  };
  return openers;
}
