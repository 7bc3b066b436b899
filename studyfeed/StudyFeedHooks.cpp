/*
 * Holds one program-wide set of hooks, default-constructed on first use; setting hooks replaces
 * the whole set, not single members.
 */
#include "studyfeed/StudyFeedHooks.h"

namespace study_feed_hooks_detail {
StudyFeedHooks& registered() {
  static StudyFeedHooks hooks;
  return hooks;
}
}  // namespace study_feed_hooks_detail

void setStudyFeedHooks(StudyFeedHooks hooks) { study_feed_hooks_detail::registered() = std::move(hooks); }
const StudyFeedHooks& studyFeedHooks() { return study_feed_hooks_detail::registered(); }
