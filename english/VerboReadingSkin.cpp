/*
 * Steps back through the stack one screen at a time, checking it again before each pop, so too
 * large a count stops early.
 */
#include "english/VerboReadingSkin.h"

#include "english/ZQVVerboToBoxViewController.h"

void verbo_reading::popScreens(ui::NavigationController& navigation, int count) {
  for (int i = 0; i < count; ++i) {
    const auto& stack = navigation.viewControllers();
    if (stack.size() <= 1 || std::dynamic_pointer_cast<ZQVVerboToBoxViewController>(stack.back())) return;
    navigation.popViewControllerAnimated(true);
  }
}
