/*
 * Sends the contacts requests to the service, with one slot for each kind of call, and brings the
 * answers back on the main queue. A call notes the signed-in user's database name and the slot's
 * generation, then starts its request on the serial communication queue. Before an answer is used,
 * both are compared with their present values, so a cancel or a change of user silences the
 * earlier calls. Colleague lists take a detour over the write queue, where they are parsed and
 * stored before the main queue gets them. The shared instance also cancels every kind on sign-out.
 */
#include "contacts/screens/ZQVCommunicationAsyncBlockRequest.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ZQVColleagueModel.h"
#include "contacts/screens/ZQVCommunicationRequests.h"
#include "contacts/screens/ZQVMyColleaguesDB.h"
#include "foundation/ValueText.h"
#include "groups/ZQVChatBaseDB.h"
#include "server/ServerSettings.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"

namespace communication_facade_detail {

// The request object of one kind, the operation of its latest call, and a count that a cancel
// moves on so that the replies of calls made before it are dropped.
template <class Request>
struct Slot {
  std::shared_ptr<Request> request;
  // Only the latest operation is kept. Earlier calls of the same kind cannot be stopped through
  // the slot; a cancel silences them by the generation alone.
  BMNetWorkBase::Operation op;
  // A call made at generation 3 is dropped once a cancel has moved the slot to 4. A second call
  // without a cancel shares the 3, so both may answer.
  unsigned long long generation = 0;
};

// True while the user whose work this is stays signed in.
struct Owner {
  // Taken when the Owner is made, so it has to be made on the caller's side, before any queue hop.
  std::string dbName = ZQVChatBaseDB::dbName();
  bool current() const { return ZQVChatBaseDB::dbName() == dbName; }
};

}  // namespace communication_facade_detail

using namespace communication_facade_detail;

struct ZQVCommunicationAsyncBlockRequest::Calls {
  // Guards the slots: their request, operation and generation. It is not recursive, so stillWanted
  // and cancel must not be called while it is held.
  std::mutex mutex;
  Slot<ZQVMyCommunicationRequest> myColleaguesRequest;
  Slot<ZQVInviteMyColleaguesRequest> inviteMyColleaguesRequest;
  Slot<ZQVInviteMyClassMembersRequest> inviteMyClassMembersRequest;
  Slot<ZQVInviteMyColleagueRequest> inviteMyColleagueRequest;
  Slot<ZQVClassAndColleagueInfoRequest> classAndColleagueInfoRequest;
  // Colleague replies are written here one after another, each whole.
  std::shared_ptr<sys::DispatchQueue> writeQueue = sys::DispatchQueue::serial("communication_write_queue");

  // The kept request of a kind, made again when the API host moved since it was made.
  template <class Request, class Factory>
  Request& requestOf(Slot<Request>& slot, Factory factory) {
    // The caller holds the mutex, since this may replace the slot's request and the returned
    // reference points to that request.
    if (!slot.request || slot.request->hostName() != ServerSettings::currentApiHost()) slot.request = factory();
    return *slot.request;
  }

  template <class Request>
  bool stillWanted(const Slot<Request>& slot, unsigned long long generation, const Owner& owner) {
    // The lock ends with this return, so a completion run afterwards may itself start or cancel
    // calls.
    std::lock_guard lock(mutex);
    return slot.generation == generation && owner.current();
  }

  template <class Request>
  void cancel(Slot<Request>& slot) {
    BMNetWorkBase::Operation op;
    {
      std::lock_guard lock(mutex);
      ++slot.generation;
      op = slot.op;
    }
    // The engine is called after the lock is released, so that a callback it might run during the
    // cancel can take the mutex.
    BMNetWorkBase::cancelWithOperation(op);
  }
};

std::shared_ptr<ZQVCommunicationAsyncBlockRequest> ZQVCommunicationAsyncBlockRequest::sharedInstance() {
  static std::shared_ptr<ZQVCommunicationAsyncBlockRequest> shared = [] {
    auto facade = std::make_shared<ZQVCommunicationAsyncBlockRequest>();
    // Observing needs shared_from_this, which works only once a shared_ptr owns the object, so it
    // cannot move into the constructor.
    facade->observeSignOut();
    return facade;
  }();
  return shared;
}

// Running blocks share ownership of Calls instead of the facade, so slots, mutex and write queue
// live until the last reply is done.
ZQVCommunicationAsyncBlockRequest::ZQVCommunicationAsyncBlockRequest()
    : communicationQueue_(sys::DispatchQueue::serial("communication_queue")), calls_(std::make_shared<Calls>()) {}

ZQVCommunicationAsyncBlockRequest::~ZQVCommunicationAsyncBlockRequest() = default;

void ZQVCommunicationAsyncBlockRequest::observeSignOut() {
  std::weak_ptr<ZQVCommunicationAsyncBlockRequest> weak = shared_from_this();
  signOutObserver_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      ZQVUserInformation::kLoginLogout, nullptr, [weak](const sys::Notification&) {
        if (auto self = weak.lock()) self->cancelAll();
      });
}

// A new kind of request needs its cancel here too, or a sign-out does not cancel it.
void ZQVCommunicationAsyncBlockRequest::cancelAll() {
  cancelAsyncFetchMyColleaguesList();
  cancelAsyncFetchInviteMyColleagues();
  cancelAsyncFetchInviteMyClassMembers();
  cancelAsyncFetchInviteMyColleague();
  cancelAsyncMyColleagueClassInfo();
}

sys::Error ZQVCommunicationAsyncBlockRequest::errorWithMsg(const std::string& message) {
  sys::Error error{kErrorDomain, 0, {}};
  error.userInfo["ZQVMsg"] = message;
  return error;
}

std::optional<ZQVCommunicationAsyncBlockRequest::Colleagues> ZQVCommunicationAsyncBlockRequest::colleaguesWithObj(
    const sys::Json& reply, const std::string& dbName) {
  const sys::Json empty;
  // Both branches are const lvalues, so data refers to the reply itself and a long list is not
  // copied.
  const sys::Json& data = reply.is_object() && reply.contains("data") ? reply["data"] : empty;
  Colleagues colleagues;
  if (data.is_array()) {
    for (const auto& element : data) {
      if (auto model = ZQVColleagueModel::initWithColleagueDic(element)) colleagues.push_back(std::move(model));
    }
  }
  if (colleagues.empty()) {
    // An empty list clears the stored colleagues only when the service reports success with result
    // "1"; a refused or broken reply leaves the table as it was. Both cases return nullopt, which
    // the caller's completion receives without an error.
    if (replyResultText(reply) == "1") ZQVMyColleaguesDB::replaceAllColleagues({}, dbName);
    return std::nullopt;
  }
  ZQVMyColleaguesDB::replaceAllColleagues(colleagues, dbName);
  return colleagues;
}

void ZQVCommunicationAsyncBlockRequest::asyncFetchMyColleaguesListWithCompletion(ColleaguesCompletion completion,
                                                                                 bool needRefresh) {
  auto calls = calls_;
  const Owner owner;
  unsigned long long generation;
  {
    // The generation is read at once, not inside the queued block, so a cancel that comes between
    // the two is noticed when the block compares them.
    std::lock_guard lock(calls->mutex);
    generation = calls->myColleaguesRequest.generation;
  }
  communicationQueue_->async([calls, owner, generation, completion, needRefresh] {
    std::lock_guard lock(calls->mutex);
    auto& slot = calls->myColleaguesRequest;
    if (slot.generation != generation) return;
    auto& request = calls->requestOf(slot, &ZQVMyCommunicationRequest::colleaguesRequestNetWork);
    // The mutex is still held here, so that op is stored before a cancel can look for it. The
    // reply handler must therefore run after this call returns, because stillWanted takes the same
    // mutex.
    slot.op = request.colleaguesAction(
        [calls, owner, generation, completion](const sys::Json& reply) {
          if (!completion || !calls->stillWanted(calls->myColleaguesRequest, generation, owner)) return;
          calls->writeQueue->async([calls, owner, generation, completion, reply] {
            // Asked again because a cancel or sign-out can happen while the reply waits in the
            // queue, and the table must then stay untouched.
            if (!calls->stillWanted(calls->myColleaguesRequest, generation, owner)) return;
            auto colleagues = colleaguesWithObj(reply, owner.dbName);
            // The list is moved along and the lambda is mutable, so that the list can be moved out
            // again at the end.
            sys::mainQueue().async([calls, owner, generation, completion, colleagues = std::move(colleagues)]() mutable {
              // The third check runs on the main queue just before the completion. A dropped call
              // ends in silence: its completion gets neither a list nor an error.
              if (calls->stillWanted(calls->myColleaguesRequest, generation, owner)) completion(colleagues, std::nullopt);
              // A school's thousands of models are freed on the write queue, not on the main loop.
              calls->writeQueue->async([colleagues = std::move(colleagues)]() mutable { colleagues.reset(); });
            });
          });
        },
        [calls, owner, generation, completion](const sys::Error& error) {
          if (!completion) return;
          sys::mainQueue().async([calls, owner, generation, completion, error] {
            if (calls->stillWanted(calls->myColleaguesRequest, generation, owner)) completion(std::nullopt, error);
          });
        },
        nullptr, needRefresh);
  });
}

void ZQVCommunicationAsyncBlockRequest::asyncFetchMyColleaguesListWithneedRefresh(bool needRefresh) {
  asyncFetchMyColleaguesListWithCompletion({}, needRefresh);
}

void ZQVCommunicationAsyncBlockRequest::cancelAsyncFetchMyColleaguesList() { calls_->cancel(calls_->myColleaguesRequest); }

namespace communication_facade_detail {

// Sends one invitation on the facade's queue and reports "result" 1 as no error, anything else as
// the facade's error with "msg", a failure as the engine's error.
template <class Request, class Factory, class Action>
void sendInvitation(std::shared_ptr<ZQVCommunicationAsyncBlockRequest::Calls> calls,
                    const std::shared_ptr<sys::DispatchQueue>& queue, Slot<Request> ZQVCommunicationAsyncBlockRequest::Calls::*member,
                    Factory factory, Action action, sys::Json params,
                    ZQVCommunicationAsyncBlockRequest::ErrorCompletion completion) {
  const Owner owner;
  unsigned long long generation;
  {
    std::lock_guard lock(calls->mutex);
    generation = ((*calls).*member).generation;
  }
  queue->async([calls, member, factory, action, params, completion, owner, generation] {
    std::lock_guard lock(calls->mutex);
    // The slot is reached through calls and a member pointer, so the block holds no loose
    // reference into Calls and one function serves all three invitation kinds.
    auto& slot = (*calls).*member;
    if (slot.generation != generation) return;
    auto& request = calls->requestOf(slot, factory);
    // Success and failure both leave through here, so the check and the hop to the main queue are
    // written once.
    auto finish = [calls, member, completion, owner, generation](std::optional<sys::Error> error) {
      if (!completion) return;
      sys::mainQueue().async([calls, member, completion, owner, generation, error] {
        if (calls->stillWanted((*calls).*member, generation, owner)) completion(error);
      });
    };
    slot.op = (request.*action)(
        [finish](const sys::Json& reply) {
          if (replyResultText(reply) == "1") {
            finish(std::nullopt);
          } else {
            finish(ZQVCommunicationAsyncBlockRequest::errorWithMsg(replyMessageText(reply)));
          }
        },
        [finish](const sys::Error& error) { finish(error); }, params);
  });
}

}  // namespace communication_facade_detail

// With an empty completion the invitation is still sent, but its outcome is not reported.
void ZQVCommunicationAsyncBlockRequest::asyncFetchInviteMyColleagues() { asyncFetchInviteMyColleaguesWithCompletion({}); }

void ZQVCommunicationAsyncBlockRequest::asyncFetchInviteMyColleaguesWithCompletion(ErrorCompletion completion) {
  sendInvitation(calls_, communicationQueue_, &Calls::inviteMyColleaguesRequest,
                 &ZQVInviteMyColleaguesRequest::inviteMyColleaguesRequestNetWork,
                 &ZQVInviteMyColleaguesRequest::inviteMyColleaguesAction, sys::Json(), std::move(completion));
}

void ZQVCommunicationAsyncBlockRequest::cancelAsyncFetchInviteMyColleagues() {
  calls_->cancel(calls_->inviteMyColleaguesRequest);
}

void ZQVCommunicationAsyncBlockRequest::asyncFetchInviteMyClassMembersWithClassID(const std::string& classId,
                                                                                  ErrorCompletion completion) {
  sendInvitation(calls_, communicationQueue_, &Calls::inviteMyClassMembersRequest,
                 &ZQVInviteMyClassMembersRequest::inviteMyClassMembersRequestNetWork,
                 &ZQVInviteMyClassMembersRequest::inviteMyClassMembersAction, sys::Json{{"classId", classId}},
                 std::move(completion));
}

void ZQVCommunicationAsyncBlockRequest::cancelAsyncFetchInviteMyClassMembers() {
  calls_->cancel(calls_->inviteMyClassMembersRequest);
}

void ZQVCommunicationAsyncBlockRequest::asyncFetchInviteMyColleagueWithColleagueID(const std::string& userId,
                                                                                   ErrorCompletion completion) {
  sendInvitation(calls_, communicationQueue_, &Calls::inviteMyColleagueRequest,
                 &ZQVInviteMyColleagueRequest::inviteMyColleagueRequestNetWork,
                 &ZQVInviteMyColleagueRequest::inviteMyColleagueAction, sys::Json{{"beInviteUserId", userId}},
                 std::move(completion));
}

void ZQVCommunicationAsyncBlockRequest::cancelAsyncFetchInviteMyColleague() {
  calls_->cancel(calls_->inviteMyColleagueRequest);
}

void ZQVCommunicationAsyncBlockRequest::asyncFetchMyColleagueClassInfoWithColleagueID(const std::string& userId,
                                                                                      ClassesCompletion completion) {
  auto calls = calls_;
  const Owner owner;
  unsigned long long generation;
  {
    std::lock_guard lock(calls->mutex);
    generation = calls->classAndColleagueInfoRequest.generation;
  }
  communicationQueue_->async([calls, owner, generation, completion, userId] {
    std::lock_guard lock(calls->mutex);
    auto& slot = calls->classAndColleagueInfoRequest;
    if (slot.generation != generation) return;
    auto& request = calls->requestOf(slot, &ZQVClassAndColleagueInfoRequest::classAndColleagueInfoRequestNetWork);
    auto finish = [calls, owner, generation, completion](std::optional<Classes> classes,
                                                         std::optional<sys::Error> error) {
      if (!completion) return;
      sys::mainQueue().async([calls, owner, generation, completion, classes, error] {
        if (calls->stillWanted(calls->classAndColleagueInfoRequest, generation, owner)) completion(classes, error);
      });
    };
    // The request hands out no operation: a cancel only keeps its answer from the caller.
    request.classAndColleagueInfoAction(
        [finish](const sys::Json& reply) {
          // Points into the reply, so it is used only within this handler. The handler accepts it
          // only as a dictionary holding an array under "classes"; any other shape ends as an
          // error.
          const sys::Json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
          // A reply without data still ends the caller's wait, with the service's message.
          if (!data || !holdsElements(*data) || !data->is_object() || !data->contains("classes") ||
              !(*data)["classes"].is_array()) {
            finish(std::nullopt, errorWithMsg(replyMessageText(reply)));
            return;
          }
          std::vector<ClassInfoPtr> classes;
          for (const auto& element : (*data)["classes"]) {
            // Elements that are not dictionaries are skipped; the rest keep their order until
            // teacherClassListWithClasses turns them into the list passed on.
            if (element.is_object()) classes.push_back(ZQVClassInfoModel::initWithDictionary(element));
          }
          finish(ZQVUserInfoModel::teacherClassListWithClasses(classes), std::nullopt);
        },
        [finish](const sys::Error& error) { finish(std::nullopt, error); }, [](const sys::Json&) {},
        sys::Json{{"userId", userId}, {"isCurUser", "0"}});
  });
}

void ZQVCommunicationAsyncBlockRequest::cancelAsyncMyColleagueClassInfo() {
  calls_->cancel(calls_->classAndColleagueInfoRequest);
}
