/*
 * Holds the single process-wide set of homework hooks, created on first use; setting replaces the
 * whole set, so members left out become empty.
 */
#include "homework/HomeworkHooks.h"

#include <mutex>

namespace homework_hooks_detail {
std::mutex gMutex;
HomeworkHooks& hooks() {
  static HomeworkHooks shared;
  return shared;
}
}  // namespace homework_hooks_detail

void setHomeworkHooks(HomeworkHooks hooks) {
  std::lock_guard lock(homework_hooks_detail::gMutex);
  homework_hooks_detail::hooks() = std::move(hooks);
}

const HomeworkHooks& homeworkHooks() { return homework_hooks_detail::hooks(); }
