/*
 * Keeps the app's single set of audio state, which AudioRecorder consults for its category when
 * starting and for the microphone permission in each block. A permission request is answered
 * through the main loop, never inside the call. If an answer delay is set and the permission is
 * undetermined, requests queue behind one timer; otherwise the permission is settled at once and
 * only the response is posted.
 */
#include "media/AudioSession.h"

#include "media/MediaError.h"
#include "sys/MainLoop.h"

namespace media {

AudioSession& AudioSession::sharedInstance() {
  static AudioSession session;
  return session;
}

bool AudioSession::setCategory(AudioCategory category, sys::Error*) {
  category_ = category;
  return true;
}

AudioCategory AudioSession::category() const { return category_; }

bool AudioSession::categoryAllowsRecording() const {
  return category_ == AudioCategory::Record || category_ == AudioCategory::PlayAndRecord;
}

bool AudioSession::setActive(bool active, sys::Error* error) {
  // Only activation can be refused; deactivating succeeds regardless.
  if (active && activationRefused_) {
    setError(error, makeMediaError(media_error::kSessionRefused, "The audio session could not be activated."));
    return false;
  }
  active_ = active;
  return true;
}

bool AudioSession::isActive() const { return active_; }

void AudioSession::requestRecordPermission(std::function<void(bool)> response) {
  if (permission_ == RecordPermission::Undetermined && answerAfter_ > 0) {
    // The question is up until the user answers it.
    awaitingAnswer_.push_back(std::move(response));
    // The first request in the queue starts the timer, and later ones just wait for it.
    if (awaitingAnswer_.size() > 1) return;
    // Being static, the count survives reset(), so numbers do not start over. If question 1 is
    // pending at a reset and question 2 follows, the old timer finds 2 instead of 1 and leaves the
    // new question alone.
    static unsigned asked = 0;
    const unsigned question = ++asked;
    questionAsked_ = question;
    sys::MainLoop::shared().postDelayed(answerAfter_, [this, question] {
      if (questionAsked_ != question || permission_ != RecordPermission::Undetermined) return;
      // The answer is read now, so a setRecordPermissionAnswer() made during the wait still
      // counts.
      permission_ = answer_ ? RecordPermission::Granted : RecordPermission::Denied;
      const bool granted = answer_;
      // Moved out before the calls, since a response may ask again or reset the session while the
      // loop runs.
      auto waiting = std::move(awaitingAnswer_);
      awaitingAnswer_.clear();
      for (auto& heard : waiting)
        if (heard) heard(granted);
    });
    return;
  }
  if (permission_ == RecordPermission::Undetermined)
    permission_ = answer_ ? RecordPermission::Granted : RecordPermission::Denied;
  // Fixed at the time of the request; a permission change before the task runs does not alter this
  // response.
  const bool granted = permission_ == RecordPermission::Granted;
  sys::MainLoop::shared().post([response = std::move(response), granted] {
    if (response) response(granted);
  });
}

RecordPermission AudioSession::recordPermission() const { return permission_; }
void AudioSession::setRecordPermissionAnswer(bool granted, double after) {
  answer_ = granted;
  answerAfter_ = after;
}
void AudioSession::setRecordPermission(RecordPermission permission) { permission_ = permission; }
void AudioSession::setActivationRefused(bool refused) { activationRefused_ = refused; }

void AudioSession::reset() { *this = AudioSession(); }

}  // namespace media
