/*
 * Holds the one registered way to make practice screens, so the lists can open them by name
 * without including their classes.
 */
#include "english/VerboPracticeOpeners.h"

#include <utility>

namespace verbo_practice_openers_detail {
VerboPracticeOpeners& stored() {
  static VerboPracticeOpeners openers;
  return openers;
}
}  // namespace verbo_practice_openers_detail

void setVerboPracticeOpeners(VerboPracticeOpeners openers) {
  verbo_practice_openers_detail::stored() = std::move(openers);
}

const VerboPracticeOpeners& verboPracticeOpeners() { return verbo_practice_openers_detail::stored(); }

std::shared_ptr<ui::ViewController> verboPracticeScreen(const VerboPracticeOpeners::Request& request) {
  // Calling an empty std::function would throw, so an unregistered opener gives a null screen.
  const auto& make = verboPracticeOpeners().practiceScreen;
  return make ? make(request) : nullptr;
}
