/*
 * Runs the older homework calls and turns each reply into either a value or an error for the
 * caller's completion. A fetch checks its ids, creates its request object on first use, stores the
 * running operation in a member for the matching cancel, and has ZQVHomeWorkModel build the
 * records. What counts as success differs between the calls, so the reply handlers are not
 * interchangeable. Picture uploads take another path: a PictureRun passes from send to send
 * through a serial queue, and each reply decides whether the next picture, the same one again or
 * nothing follows.
 */
#include "homework/older/ZQVWorkAsyncBlockRequest.h"

#include "foundation/ZQVCameraUtil.h"
#include "foundation/ZQVObjectUtil.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace work_async_detail {

// Returns a reference into the reply itself, or to a static null value when there is no "data", so
// the result must not be used after the reply is gone.
const sys::Json& workReplyData(const sys::Json& reply) {
  static const sys::Json none;
  if (!reply.is_object()) return none;
  auto it = reply.find("data");
  return it == reply.end() ? none : *it;
}
// Null, an empty container and an empty text all count as no data.
bool hasData(const sys::Json& data) { return !data.is_null() && !data.empty() && data != ""; }
// A missing key or a reply that is not an object gives an empty text. Values come back as text,
// which is why callers compare "result" with "1" and not with a number.
std::string field(const sys::Json& reply, const char* key) {
  if (!reply.is_object() || !reply.contains(key)) return {};
  return sys::describe(reply[key]);
}

}  // namespace work_async_detail

using namespace work_async_detail;

// One picture submission: what is left to send, the addresses so far and its own re-send count.
struct ZQVWorkAsyncBlockRequest::PictureRun {
  // Sent along with each picture of the run.
  std::string listId;
  // The front picture is the one being sent; it leaves the list only once its address has arrived.
  Images images;
  // Addresses in the order of the pictures; the size is the count handed to the completion.
  std::vector<std::string> paths;
  // Carries over from picture to picture; a success does not set it back to 0.
  int resends = 0;
  PictureCompletion completion;
  // Also used for progress, not just for the end. Addresses without an error mean that all
  // pictures are sent, neither of the two means that one more went through, and an error means
  // that the run has stopped.
  void finish(const std::optional<std::vector<std::string>>& result, const Error& error) const {
    if (completion) completion(result, long(paths.size()), error);
  }
};

// The object is created on the first call, and the language makes that initialisation happen once
// even with several threads calling.
std::shared_ptr<ZQVWorkAsyncBlockRequest> ZQVWorkAsyncBlockRequest::sharedInstance() {
  static const auto shared = std::make_shared<ZQVWorkAsyncBlockRequest>();
  return shared;
}

// Fetches made afterwards create their request objects anew. A picture submission under way is not
// stopped by this, as its run and request are held by its own closures, and its next accepted
// picture fills imagePaths_ again.
void ZQVWorkAsyncBlockRequest::resetShared() {
  auto shared = sharedInstance();
  shared->workCountRequest_.reset();
  shared->workListRequest_.reset();
  shared->workListHistoryRequest_.reset();
  shared->workListToDayRequest_.reset();
  shared->workSubmitRequest_.reset();
  shared->workSubmitWithPictureRequest_.reset();
  shared->op_workCountRequest_ = {};
  shared->op_workListRequest_ = {};
  shared->op_workListHistoryRequest_ = {};
  shared->op_workListToDayRequest_ = {};
  shared->op_workSubmitRequest_ = {};
  shared->imagePaths_.clear();
}

// The text goes under "ZQVMsg", the same key that the failure handler in sendHomeWorkPicture
// reads.
sys::Error ZQVWorkAsyncBlockRequest::errorWithMsg(const std::string& text) {
  return sys::Error{kOwnErrorDomain, 0, {{"ZQVMsg", text}}};
}

// The message is empty when the reply carries no "msg", so callers can receive an error without
// any text to show.
sys::Error ZQVWorkAsyncBlockRequest::errorOfReply(const sys::Json& reply) {
  return sys::Error{BMNetWorkBase::kErrorDomain, 0, {{"ZQVMsg", field(reply, "msg")}}};
}

// --- Counts ---

void ZQVWorkAsyncBlockRequest::asyncFetchWorkCountWithStudentUserId(const std::string& studentUserId,
                                                                    CountCompletion completion, CountCompletion cacheBlock) {
  requestWithWorkCountWithStudentUserId(studentUserId, std::move(completion), std::move(cacheBlock));
}

void ZQVWorkAsyncBlockRequest::requestWithWorkCountWithStudentUserId(const std::string& studentUserId,
                                                                     CountCompletion completion, CountCompletion cacheBlock) {
  // With an invalid id nothing is sent, and the completion runs directly, before this call
  // returns. The other fetches below do the same.
  if (!ZQVObjectUtil::isValidString(studentUserId)) {
    if (completion) completion(std::nullopt, errorWithMsg("-->[作业数量接口] -->sUID为空"));
    return;
  }
  // Created once and reused by later calls until resetShared drops it.
  if (!workCountRequest_) workCountRequest_ = WorkCountRequest::workCountRequestNetWork();
  // A second call overwrites the stored operation, so cancelAsyncFetchWorkCount acts on the latest
  // one only.
  op_workCountRequest_ = workCountRequest_->workCountAction(
      [completion](const sys::Json& reply) {
        if (!completion) return;
        const sys::Json& data = workReplyData(reply);
        // Data alone decides here; "result" is not looked at. The counts are passed on as raw
        // JSON.
        if (hasData(data)) completion(data, std::nullopt);
        else completion(std::nullopt, errorOfReply(reply));
      },
      [completion](const sys::Json&, const sys::Error& error) {
        if (completion) completion(std::nullopt, error);
      },
      [cacheBlock](const sys::Json& cached) {
        if (cacheBlock && hasData(workReplyData(cached))) cacheBlock(workReplyData(cached), std::nullopt);
      },
      {{"studentUserId", studentUserId}});
}

// --- Lists ---

void ZQVWorkAsyncBlockRequest::asyncFetchUnFinishedWorkListWithStudentUserId(const std::string& studentUserId,
                                                                             GroupsCompletion completion) {
  requestWithHomeWorkListWithStudentUserId(studentUserId, "0", "", std::move(completion));
}

void ZQVWorkAsyncBlockRequest::asyncFetchFinishedWorkListWithStudentUserId(const std::string& studentUserId,
                                                                           GroupsCompletion completion) {
  requestWithHomeWorkListWithStudentUserId(studentUserId, "1", "", std::move(completion));
}

// Serves both lists. The status is sent to the service and also picks the grouping of the reply,
// so it is captured by value for the handler that runs later.
void ZQVWorkAsyncBlockRequest::requestWithHomeWorkListWithStudentUserId(const std::string& studentUserId,
                                                                        const std::string& status,
                                                                        const std::string& keyword,
                                                                        GroupsCompletion completion) {
  if (!ZQVObjectUtil::isValidString(studentUserId)) {
    if (completion) completion(std::nullopt, errorWithMsg("-->[作业列表接口] -->sUID为空"));
    return;
  }
  sys::Json params = {{"studentUserId", studentUserId}};
  // The keyword travels only together with a status; both public list calls pass it empty.
  if (!status.empty()) {
    params["status"] = status;
    if (!keyword.empty()) params["keyword"] = keyword;
  }
  if (!workListRequest_) workListRequest_ = WorkListRequest::workListRequestNetWork();
  op_workListRequest_ = workListRequest_->workListAction(
      [completion, status](const sys::Json& reply) {
        if (!completion) return;
        // Stricter than the other fetches: a reply with "result" "1" that also has a message is
        // treated as a refusal.
        if (field(reply, "result") != "1" || !field(reply, "msg").empty()) {
          completion(std::nullopt, errorOfReply(reply));
          return;
        }
        const sys::Json& data = workReplyData(reply);
        if (!hasData(data)) {
          // An accepted reply without data is a success with no groups, whereas the counts and
          // today's list report missing data as an error.
          completion(WorkGroups{}, std::nullopt);
          return;
        }
        auto works = ZQVHomeWorkModel::worksModelWithArray(data);
        // "0" gives the unfinished groups plus today's completed one; any other status gives the
        // history grouping.
        completion(status == "0" ? ZQVHomeWorkModel::tbdWorksDataSourceByDayWithWorkDataSource(works)
                                 : ZQVHomeWorkModel::historyWorksDataSourceByDayWithWorkDataSource(works),
                   std::nullopt);
      },
      [completion](const sys::Json&, const sys::Error& error) {
        if (completion) completion(std::nullopt, error);
      },
      {}, params);
}

// --- Today ---

void ZQVWorkAsyncBlockRequest::asyncFetchFinishedWorkListWithToDayWithStudentUserId(const std::string& studentUserId,
                                                                                    WorksCompletion completion) {
  requestWithWorkListWithToDayWithStudentUserId(studentUserId, std::move(completion));
}

void ZQVWorkAsyncBlockRequest::requestWithWorkListWithToDayWithStudentUserId(const std::string& studentUserId,
                                                                             WorksCompletion completion) {
  if (!ZQVObjectUtil::isValidString(studentUserId)) {
    if (completion) completion(std::nullopt, errorWithMsg("-->[获取今日完成作业接口] -->sUID为空"));
    return;
  }
  if (!workListToDayRequest_) workListToDayRequest_ = WorkListToDayRequest::workListToDayRequestNetWork();
  // Unlike the unfinished and finished lists, the records are returned flat, and a reply without
  // data takes the error branch even if its "result" is "1".
  op_workListToDayRequest_ = workListToDayRequest_->workListToDayAction(
      [completion](const sys::Json& reply) {
        if (!completion) return;
        const sys::Json& data = workReplyData(reply);
        // With data: its homework records.
        if (hasData(data)) completion(ZQVHomeWorkModel::worksModelWithArray(data), std::nullopt);
        else completion(std::nullopt, errorOfReply(reply));
      },
      [completion](const sys::Json&, const sys::Error& error) {
        if (completion) completion(std::nullopt, error);
      },
      {}, {{"studentUserId", studentUserId}});
}

// --- History ---

void ZQVWorkAsyncBlockRequest::asyncFetchHistoryWorkListWithStudentUserId(const std::string& studentUserId,
                                                                          const std::string& listID,
                                                                          const std::string& rowNum,
                                                                          const std::string& pageSize,
                                                                          WorksCompletion completion) {
  // The empty keyword makes this the plain history; the search variant differs only in passing its
  // own.
  requestHistoryWorkListWithStudentUserId(studentUserId, listID, rowNum, pageSize, "", std::move(completion));
}

void ZQVWorkAsyncBlockRequest::asyncFetchSearchHistoryWorkListWithStudentUserId(
    const std::string& studentUserId, const std::string& listID, const std::string& rowNum, const std::string& pageSize,
    const std::string& keyword, WorksCompletion completion) {
  requestHistoryWorkListWithStudentUserId(studentUserId, listID, rowNum, pageSize, keyword, std::move(completion));
}

void ZQVWorkAsyncBlockRequest::requestHistoryWorkListWithStudentUserId(const std::string& studentUserId,
                                                                       const std::string& listID,
                                                                       const std::string& rowNum,
                                                                       const std::string& pageSize,
                                                                       const std::string& keyword,
                                                                       WorksCompletion completion) {
  if (!ZQVObjectUtil::isValidString(studentUserId)) {
    if (completion) completion(std::nullopt, errorWithMsg("-->[历史作业接口] -->sUID为空"));
    return;
  }
  // The paging values go to the service as the caller gave them; only the user id is checked.
  sys::Json params = {{"studentUserId", studentUserId}, {"listId", listID}, {"rownum", rowNum}, {"pageSize", pageSize}};
  if (ZQVObjectUtil::isValidString(keyword)) params["keyword"] = keyword;
  params["flag"] = "2";
  if (!workListHistoryRequest_) workListHistoryRequest_ = WorkListHistoryRequest::workListHistoryRequestNetWork();
  op_workListHistoryRequest_ = workListHistoryRequest_->workListHistoryAction(
      [completion](const sys::Json& reply) {
        if (!completion) return;
        const sys::Json& data = workReplyData(reply);
        // Data is tested first, so records are delivered whatever "result" and "msg" say. They
        // come back flat, one page at a time, and are not grouped by day here.
        if (hasData(data)) {
          completion(ZQVHomeWorkModel::worksModelWithArray(data), std::nullopt);
        } else if (field(reply, "result") == "1" && field(reply, "msg").empty()) {
          // An accepted reply with neither data nor message means that there are no further
          // records. It reaches the caller as an error in kOwnErrorDomain, while a refusal by the
          // service goes through errorOfReply below.
          completion(std::nullopt, errorWithMsg("暂无更多作业"));
        } else {
          completion(std::nullopt, errorOfReply(reply));
        }
      },
      [completion](const sys::Json&, const sys::Error& error) {
        if (completion) completion(std::nullopt, error);
      },
      {}, params);
}

// --- Submit and withdraw ---

void ZQVWorkAsyncBlockRequest::asyncFetchSubmitWorkWithStudentUserId(const std::string& studentUserId,
                                                                     const std::string& listID,
                                                                     const std::vector<std::string>& images,
                                                                     SubmitCompletion completion) {
  requestWithSubmitWorkWithStudentUserId(studentUserId, listID, "1", images, std::move(completion));
}

void ZQVWorkAsyncBlockRequest::asyncFetchCancelSubmitWorkWithStudentUserId(const std::string& studentUserId,
                                                                           const std::string& listID,
                                                                           SubmitCompletion completion) {
  // Withdrawing is the same request with status "0" and no pictures.
  requestWithSubmitWorkWithStudentUserId(studentUserId, listID, "0", {}, std::move(completion));
}

void ZQVWorkAsyncBlockRequest::requestWithSubmitWorkWithStudentUserId(const std::string& studentUserId,
                                                                      const std::string& listID,
                                                                      const std::string& status,
                                                                      const std::vector<std::string>& images,
                                                                      SubmitCompletion completion) {
  // Both ids are required; either one invalid ends the call before a request is made.
  if (!ZQVObjectUtil::isValidString(studentUserId) || !ZQVObjectUtil::isValidString(listID)) {
    if (completion) completion(errorWithMsg("-->[提交/撤销作业接口] -->sUID、listID为空"));
    return;
  }
  sys::Json params = {{"studentUserId", studentUserId}, {"listId", listID}, {"status", status}};
  // Without pictures the key is left out instead of being sent as an empty list. The entries are
  // texts, such as the addresses a finished picture submission hands over.
  if (!images.empty()) params["images"] = images;
  if (!workSubmitRequest_) workSubmitRequest_ = WorkSubmitRequest::workSubmitRequestNetWork();
  op_workSubmitRequest_ = workSubmitRequest_->workSubmitAction(
      [completion](const sys::Json& reply) {
        if (!completion) return;
        // Only "result" decides; a message next to "1" is ignored, unlike in the list fetch.
        if (field(reply, "result") == "1") completion(std::nullopt);
        else completion(errorWithMsg(field(reply, "msg")));
      },
      [completion](const sys::Json&, const sys::Error&) {
        // The underlying error is replaced by one fixed text, whereas the fetches above pass
        // theirs on unchanged.
        if (completion) completion(errorWithMsg("网络异常稍后重试"));
      },
      {}, params);
}

// --- Pictures ---

void ZQVWorkAsyncBlockRequest::asyncFetchSubmitWorkPictureWithListID(const std::string& listID, const Images& images,
                                                                     PictureCompletion completion) {
  // Clears what an earlier submission left in the shared object. The run collects its own
  // addresses, so this does not affect one that is still going.
  imagePaths_.clear();
  auto run = std::make_shared<PictureRun>();
  run->listId = listID;
  run->images = images;
  run->completion = std::move(completion);
  sendHomeWorkPicture(run);
}

// Sends the front picture of the run and returns at once. It is called again from the reply
// handlers, either for the next picture or to repeat the same one, so a run never has two pictures
// under way.
void ZQVWorkAsyncBlockRequest::sendHomeWorkPicture(const std::shared_ptr<PictureRun>& run) {
  // The image work runs on the named serial queue, away from the calling thread and one block at a
  // time. The block holds the run, which keeps it alive between sends.
  sys::DispatchQueue::serial("SEND_HOMEWORK_IMAGE")->async([run] {
    if (run->images.empty()) return;
    auto upright = ImageUtil::fixOrientation(run->images.front(), ui::ImageOrientation::Up);
    std::vector<std::uint8_t> bytes = upright ? upright->pngData() : std::vector<std::uint8_t>{};
    // JPEG at quality 0.5 is used only when the picture yields no PNG bytes.
    if (bytes.empty() && upright) bytes = upright->jpegData(0.5);
    // Each send has its own request object, and the reply closures capture it so that it lives as
    // long as they do.
    auto request = WorkSubmitWithPictureRequest::workSubmitWithPictureRequestNetWork();
    // Every re-send counts against the one bound of this submission, whatever caused it.
    auto resend = [run](const Error& finalError) {
      // With the bound at 6, a single picture is sent at most seven times. The bound covers the
      // whole run, so three pictures make at most nine sends, however the failures are spread.
      if (run->resends < kMostResends && !run->images.empty()) {
        ++run->resends;
        sendHomeWorkPicture(run);
        return;
      }
      run->finish(std::nullopt, finalError);
    };
    request->workSubmitWithPictureAction(
        [request, run, resend](const sys::Json& reply) {
          const sys::Json& data = workReplyData(reply);
          const std::string address = data.is_null() ? std::string() : sys::describe(data);
          // Acceptance needs both "result" "1" and a valid address. A "1" without an address falls
          // through to the message check and then to a re-send.
          if (field(reply, "result") == "1" && ZQVObjectUtil::isValidString(address)) {
            run->paths.push_back(address);
            // The list is assigned whole, not appended to, so addresses of overlapping submissions
            // do not mix in the shared object.
            sharedInstance()->imagePaths_ = run->paths;
            // Must happen before the next send is queued, because that send takes the front
            // picture again.
            run->images.erase(run->images.begin());
            if (run->images.empty()) {
              run->finish(run->paths, std::nullopt);
            } else {
              // Progress call: for three pictures the completion sees the counts 1 and 2 with
              // neither addresses nor error, then 3 with all addresses. The address was added
              // before, so the count includes the picture just accepted.
              run->finish(std::nullopt, std::nullopt);
              sendHomeWorkPicture(run);
            }
            return;
          }
          const std::string msg = field(reply, "msg");
          if (ZQVObjectUtil::isValidString(msg)) {
            // A message from the service ends the run without a re-send. The addresses so far are
            // not handed over, but the count still tells how many pictures were accepted.
            run->finish(std::nullopt, errorWithMsg(msg));
            return;
          }
          // Neither an address nor a message came back, so this is handled like a failed transfer.
          resend(errorWithMsg("网络异常稍后重试"));
        },
        [request, run, resend](const sys::Json&, const sys::Error& error) {
          // A refusal carrying the service's message ends the upload with it; a refusal without
          // one, or a transport failure, sends the same picture again.
          const bool refusal = error.domain == BMNetWorkBase::kErrorDomain;
          auto found = error.userInfo.find("ZQVMsg");
          const std::string msg = found == error.userInfo.end() ? std::string() : found->second;
          if (refusal && ZQVObjectUtil::isValidString(msg)) {
            // The message is wrapped anew, so errors of a picture submission always carry
            // kOwnErrorDomain, whichever handler ends it.
            run->finish(std::nullopt, errorWithMsg(msg));
            return;
          }
          resend(errorWithMsg("网络异常稍后重试"));
        },
        {{"listId", run->listId}}, std::string(bytes.begin(), bytes.end()));
  });
}

// --- Cancelling ---

void ZQVWorkAsyncBlockRequest::cancelAsyncFetchWorkCount() { cancelWithOperation(op_workCountRequest_); }
// The unfinished and finished lists share one operation member, so this and the next cancel both
// act on whichever list was requested last.
void ZQVWorkAsyncBlockRequest::cancelAsyncFetchUnFinishedWorkList() { cancelWithOperation(op_workListRequest_); }
void ZQVWorkAsyncBlockRequest::cancelAsyncFetchFinishedWorkList() { cancelWithOperation(op_workListRequest_); }
void ZQVWorkAsyncBlockRequest::cancelAsyncFetchFinishedWorkListWithToDay() {
  cancelWithOperation(op_workListToDayRequest_);
}
// History and search share their operation in the same way.
void ZQVWorkAsyncBlockRequest::cancelAsyncFetchHistoryWorkList() { cancelWithOperation(op_workListHistoryRequest_); }
void ZQVWorkAsyncBlockRequest::cancelAsyncFetchSearchHistoryWorkList() {
  cancelWithOperation(op_workListHistoryRequest_);
}
// Submitting and withdrawing share one operation too. Picture uploads are out of reach of these
// cancels, since their operation is not stored.
void ZQVWorkAsyncBlockRequest::cancelAsyncFetchSubmitWork() { cancelWithOperation(op_workSubmitRequest_); }
void ZQVWorkAsyncBlockRequest::cancelAsyncFetchCancelSubmitWork() { cancelWithOperation(op_workSubmitRequest_); }
