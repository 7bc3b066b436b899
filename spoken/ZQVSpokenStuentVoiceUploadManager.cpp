/*
 * Sends recorded answers to the service one after another and keeps track of score queries. An
 * answer is queued, converted to MP3, read into memory and uploaded; success removes it and starts
 * the next, while failure leaves it in the queue. Score queries run beside the uploads, each in a
 * list guarded by a mutex because sending happens on another queue. Being in that list is what
 * entitles a query to report, so a cancel only has to remove it. Signing out cancels both kinds,
 * empties the queue and reports what was cut off.
 */
#include "spoken/ZQVSpokenStuentVoiceUploadManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "spoken/SpokenValueText.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVSpokenHomeworkRequests.h"
#include "spoken/ZQVSpokenStuentVoiceModel.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"

namespace spoken_upload_manager_detail {

// An unreadable file gives nothing and an empty file gives an empty string; uploadVoice treats
// both as a failed conversion.
std::optional<std::string> readWholeFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The answer's length in whole milliseconds ("%.0f"); a length that is no number is 0.
std::string millisecondsOf(const std::string& voiceTime) {
  // "3.456789" seconds become 3456.789 and are sent as "3457".
  return sys::formatF(spoken_values::finiteValue(voiceTime) * 1000.0, 0);
}

// A missing level, a wrong type or a null gives an empty string, which uploadSucceeded takes as
// "no address". Null is tested apart so that its text form cannot pass for an address.
std::string audioPathOf(const sys::Json& reply) {
  if (!reply.is_object()) return "";
  auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) return "";
  auto path = data->find("audioPath");
  if (path == data->end() || path->is_null()) return "";
  return spoken_values::textOf(*path);
}

// Reported when the conversion leaves no bytes to send, before any request exists.
sys::Error noMp3Error() {
  return sys::Error{"NSCocoaErrorDomain", 260, {{"ZQVMsg", ""}}};
}

// Given to the score queries that a sign-out cuts off; the running upload is reported through the
// delegate instead.
sys::Error signedOutError() { return sys::Error{BMNetWorkBase::kErrorDomain, 0, {{"ZQVMsg", ""}, {"ZQVResult", "2"}}}; }

// The address serves only as an identity to compare and is never followed.
const void* addressOf(const std::shared_ptr<BMNetWorkBase>& request) { return static_cast<const void*>(request.get()); }

}  // namespace spoken_upload_manager_detail

using namespace spoken_upload_manager_detail;

// One score query: its request's address (to tell its operation among the app's), its operation
// once sent, and its error closure (a sign-out reports it as failed).
struct ZQVSpokenStuentVoiceUploadManager::ScoreQuery {
  const void* owner = nullptr;
  BMNetWorkBase::Operation operation;
  ErrorBlock error;
  // Set when a cancel comes before the operation is known; the sending block then cancels the
  // operation itself.
  bool cancelled = false;
};

std::shared_ptr<ZQVSpokenStuentVoiceUploadManager> ZQVSpokenStuentVoiceUploadManager::synchronousUploadManager() {
  // The observer is added here because it needs a weak pointer to a manager already owned by a
  // shared_ptr. Only this shared manager listens for the sign-out.
  static const auto shared = [] {
    auto manager = std::make_shared<ZQVSpokenStuentVoiceUploadManager>();
    std::weak_ptr<ZQVSpokenStuentVoiceUploadManager> weak = manager;
    // Answers of one user must never go up under the next one's session.
    manager->signOutToken_ = sys::NotificationCenter::defaultCenter().addObserverForName(
        "HOMESCHOOL_LOGINLOGOUT", nullptr, [weak](const sys::Notification&) {
          if (auto self = weak.lock()) self->signedOut();
        });
    return manager;
  }();
  return shared;
}

ZQVSpokenStuentVoiceUploadManager::ZQVSpokenStuentVoiceUploadManager() = default;
ZQVSpokenStuentVoiceUploadManager::~ZQVSpokenStuentVoiceUploadManager() = default;

std::vector<BMNetWorkBase::Operation> ZQVSpokenStuentVoiceUploadManager::opScores() const {
  std::lock_guard lock(scoresMutex_);
  std::vector<BMNetWorkBase::Operation> operations;
  // A query still waiting to be sent has no operation yet and is left out.
  for (const auto& query : scores_)
    if (query->operation) operations.push_back(query->operation);
  return operations;
}

// --- Uploads ---

void ZQVSpokenStuentVoiceUploadManager::addUploadVoice(const Voice& voice) {
  if (!voice) return;
  voices_.push_back(voice);
  uploadSpokenVoice();
}

void ZQVSpokenStuentVoiceUploadManager::uploadSpokenVoice() {
  // Only one upload runs at a time. The answer stays at the front until it succeeds, and underWay_
  // remembers which one owns the busy flag.
  if (voices_.empty() || isUploading_) return;
  isUploading_ = true;
  Voice voice = voices_.front();
  underWay_ = voice;
  std::weak_ptr<ZQVSpokenStuentVoiceUploadManager> weak = weak_from_this();
  uploadVoice(
      voice,
      [weak, voice](const sys::Json& reply) {
        if (auto self = weak.lock()) self->uploadSucceeded(voice, reply);
      },
      [weak, voice](const sys::Error&) {
        if (auto self = weak.lock()) self->uploadFailed(voice);
      });
}

// Without a voice neither closure is called. The same holds when the manager is gone or
// closeAllQue ran during the conversion: the count taken here no longer matches.
void ZQVSpokenStuentVoiceUploadManager::uploadVoice(const Voice& voice, Completion complete, ErrorBlock error) {
  if (!voice) return;
  std::weak_ptr<ZQVSpokenStuentVoiceUploadManager> weak = weak_from_this();
  const std::uint64_t cancelsBefore = cancelCount_;
  // The MP3's name is given here on the main loop; only the encoder runs elsewhere.
  voice->cafToMp3([weak, voice, cancelsBefore, complete, error](const std::string& mp3Path) {
    auto self = weak.lock();
    if (!self || self->cancelCount_ != cancelsBefore) return;  // cancelled while converting
    auto bytes = readWholeFile(mp3Path);
    if (!bytes || bytes->empty()) {
      if (error) error(noMp3Error());
      return;
    }
    sys::Json params = sys::Json::object();
    params["studentUserId"] = voice->studentUserId;
    params["appType"] = voice->appType;
    params["type"] = voice->type;
    params["id"] = voice->eid;
    params["audioLength"] = millisecondsOf(voice->voiceTime);
    auto request = ZQVSpokenHomeWorkFileRequest::spokenHomeWorkFileNetWork();
    const void* owner = addressOf(request);
    // Listed before sending, so that a cancel can recognise the operation by its owner from the
    // start.
    self->uploadRequests_.push_back(owner);
    auto forget = [weak, owner] {
      if (auto manager = weak.lock()) std::erase(manager->uploadRequests_, owner);
    };
    request->uploadHomeWorkVoiceAction(
        [request, forget, complete](const sys::Json& reply) {
          // The request leaves the list before the caller hears of it, since the caller's closure
          // may start the next upload at once.
          forget();
          if (complete) complete(reply);
        },
        [request, forget, error](const sys::Json&, const sys::Error& failure) {
          forget();
          if (error) error(failure);
        },
        *bytes, params);
  });
}

void ZQVSpokenStuentVoiceUploadManager::uploadSucceeded(const Voice& voice, const sys::Json& reply) {
  // The address is set before the record is stored, so the stored copy carries it.
  voice->url = audioPathOf(reply);
  // A reply without an address leaves nothing a player could find the file under.
  if (!voice->url.empty()) ZQVDownLoadVoiceDB::addItem(static_cast<const ZQVRecordingVoiceModel&>(*voice));
  // After closeAllQue underWay_ is empty or names a newer answer; a late reply for another answer
  // must not clear the busy flag.
  if (underWay_ == voice) {
    underWay_.reset();
    isUploading_ = false;
  }
  // The answer itself leaves the queue: it may have been taken out meanwhile, and then nothing else goes.
  std::erase(voices_, voice);
  // The next upload starts before the delegate is told. A reply without an address still counts as
  // success and reaches the delegate with an empty url.
  uploadSpokenVoice();
  if (auto listener = delegate()) listener->uploadVoiceComplete(voice);
}

// The answer keeps its place and nothing is retried here; the next addUploadVoice or
// uploadSpokenVoice begins with it again.
void ZQVSpokenStuentVoiceUploadManager::uploadFailed(const Voice& voice) {
  if (underWay_ == voice) {
    underWay_.reset();
    isUploading_ = false;
  }
  if (auto listener = delegate()) listener->uploadVoiceErr(voice);
}

// An upload already running is not cancelled: its closures hold the answer, and its reply is still
// handled.
void ZQVSpokenStuentVoiceUploadManager::removeVoiceType(const std::string& type) {
  std::erase_if(voices_, [&](const Voice& voice) { return voice->type == type; });
}

// --- Score queries ---

void ZQVSpokenStuentVoiceUploadManager::spokenHomeworkScoreAction(Completion complete, ErrorBlock error,
                                                                  const sys::Json& params) {
  auto query = std::make_shared<ScoreQuery>();
  query->error = error;
  auto request = ZQVSpokenHomeWorkScoreRequest::spokenHomeWorkScoreNetWork();
  query->owner = addressOf(request);
  {
    // Listed before it is sent, so a close during the wait on the queue finds it.
    std::lock_guard lock(scoresMutex_);
    scores_.push_back(query);
  }
  std::weak_ptr<ZQVSpokenStuentVoiceUploadManager> weak = weak_from_this();
  // Leaves the list on the main loop, so a reply and a cancel never both report it.
  auto finish = [weak, query]() -> bool {
    auto self = weak.lock();
    if (!self) return false;
    // The lock ends with this closure, before complete or error runs, so those may start another
    // query without blocking on it.
    std::lock_guard lock(self->scoresMutex_);
    auto it = std::find(self->scores_.begin(), self->scores_.end(), query);
    if (it == self->scores_.end()) return false;
    self->scores_.erase(it);
    return true;
  };
  auto queue = sys::DispatchQueue::serial("SEND_HOMEWORK_IMAGE");
  queue->async([weak, query, request, params, finish, complete, error] {
    auto operation = request->spokenHomeworkScoreAction(
        [request, finish, complete](const sys::Json& reply) {
          if (finish() && complete) complete(reply);
        },
        [request, finish, error](const sys::Json&, const sys::Error& failure) {
          if (finish() && error) error(failure);
        },
        params);
    auto self = weak.lock();
    if (!self) return;
    std::unique_lock lock(self->scoresMutex_);
    query->operation = operation;
    // Closed while it was being sent: it goes at once.
    if (query->cancelled) {
      // Released first, because the cancel may lead to code that takes the same lock, such as
      // finish or ownsRequest.
      lock.unlock();
      BMNetWorkBase::cancelWithOperation(operation);
    }
  });
}

bool ZQVSpokenStuentVoiceUploadManager::ownsRequest(const void* owner, bool scoresOnly) const {
  if (!scoresOnly && std::find(uploadRequests_.begin(), uploadRequests_.end(), owner) != uploadRequests_.end())
    return true;
  std::lock_guard lock(scoresMutex_);
  return std::any_of(scores_.begin(), scores_.end(), [&](const auto& query) { return query->owner == owner; });
}

void ZQVSpokenStuentVoiceUploadManager::cancelOwnOperations(bool scoresOnly) {
  // The matching must come before the list is cleared, as ownsRequest looks the owners up there,
  // and before the lock is taken, as ownsRequest takes it itself.
  BMNetWorkBase::cancelOperationsMatchingBlock(
      [this, scoresOnly](const BMNetWorkBase::OperationInfo& info) { return ownsRequest(info.owner, scoresOnly); });
  std::lock_guard lock(scoresMutex_);
  // Reaches the queries not sent yet, which have no operation to match. Once the list is empty,
  // finish returns false and a cancelled query calls neither closure.
  for (const auto& query : scores_) query->cancelled = true;
  scores_.clear();
}

// Uploads go on undisturbed.
void ZQVSpokenStuentVoiceUploadManager::closeScoreQue() { cancelOwnOperations(true); }

void ZQVSpokenStuentVoiceUploadManager::closeAllQue() {
  // Stops an answer that is still being converted and so has no request to cancel. The queue
  // itself is kept, so the next addUploadVoice starts again from its front.
  ++cancelCount_;
  cancelOwnOperations(false);
  uploadRequests_.clear();
  underWay_.reset();
  isUploading_ = false;
}

void ZQVSpokenStuentVoiceUploadManager::signedOut() {
  // The running answer and the error closures are saved first, because closeAllQue clears both.
  Voice underWay = isUploading_ ? underWay_ : nullptr;
  std::vector<ErrorBlock> queries;
  {
    std::lock_guard lock(scoresMutex_);
    for (const auto& query : scores_) queries.push_back(query->error);
  }
  closeAllQue();
  voices_.clear();
  // Reports come last, when the state is already reset, so an answer added from a callback is not
  // wiped. Answers that were only waiting are dropped without a report.
  if (underWay)
    if (auto listener = delegate()) listener->uploadVoiceErr(underWay);
  for (const auto& error : queries)
    if (error) error(signedOutError());
}
