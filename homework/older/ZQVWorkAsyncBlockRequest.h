/*
 * Gives callers one entry point per homework operation with a matching cancel for all but the
 * picture upload, and the request steps those entry points hand on to with a fixed status or
 * keyword. A completion tells its outcome by which optional is filled: the value on success, the
 * error on failure. Submitting with pictures takes two calls in order: the upload first, whose
 * last completion delivers the addresses, then the submission, which takes these as its images.
 * Callers should go through the shared object, because uploads record their addresses there.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "homework/older/WorkRequests.h"
#include "homework/older/ZQVHomeWorkModel.h"
#include "sys/Error.h"
#include "ui/Image.h"

// The older homework interface behind one shared object: counts, the unfinished and finished
// lists grouped by day, today's finished homework, the paged and searchable history, submitting or
// withdrawing a homework with picture addresses, and uploading those pictures one by one. Each
// operation checks its ids first and answers through one optional completion on the main loop.
class ZQVWorkAsyncBlockRequest : public BMNetWorkBase {
 public:
  using Error = std::optional<sys::Error>;
  using CountCompletion = std::function<void(const std::optional<sys::Json>& counts, const Error& error)>;
  using GroupsCompletion = std::function<void(const std::optional<WorkGroups>& groups, const Error& error)>;
  using WorksCompletion = std::function<void(const std::optional<std::vector<WorkPtr>>& works, const Error& error)>;
  using SubmitCompletion = std::function<void(const Error& error)>;
  using PictureCompletion =
      std::function<void(const std::optional<std::vector<std::string>>& paths, long count, const Error& error)>;
  using Images = std::vector<ui::ImagePtr>;

  // Set by errorWithMsg, while errorOfReply uses the base class's domain. It does not prove that
  // the text was made locally: submit and picture errors wrap the service's own message in this
  // domain as well.
  static constexpr const char* kOwnErrorDomain = "-----\n出现异常\n-----\n";
  // Re-sends of one picture submission, of any cause, at most.
  static constexpr int kMostResends = 6;

  static std::shared_ptr<ZQVWorkAsyncBlockRequest> sharedInstance();
  // Drops the shared object's requests, operations and addresses; the object itself stays.
  static void resetShared();

  // The completion may be left out; it is tested before each use.
  void asyncFetchWorkCountWithStudentUserId(const std::string& studentUserId, CountCompletion completion = {},
                                            CountCompletion cacheBlock = {});
  // Groups hold status 0 homework by day, with today's completed homework as the last group.
  void asyncFetchUnFinishedWorkListWithStudentUserId(const std::string& studentUserId, GroupsCompletion completion = {});
  // Uses the same request and operation as the unfinished list, with status "1" and the history
  // grouping.
  void asyncFetchFinishedWorkListWithStudentUserId(const std::string& studentUserId, GroupsCompletion completion = {});
  void asyncFetchFinishedWorkListWithToDayWithStudentUserId(const std::string& studentUserId,
                                                            WorksCompletion completion = {});
  // Reaching the end of the history is reported through the error, not as an empty list.
  void asyncFetchHistoryWorkListWithStudentUserId(const std::string& studentUserId, const std::string& listID,
                                                  const std::string& rowNum, const std::string& pageSize,
                                                  WorksCompletion completion = {});
  void asyncFetchSearchHistoryWorkListWithStudentUserId(const std::string& studentUserId, const std::string& listID,
                                                        const std::string& rowNum, const std::string& pageSize,
                                                        const std::string& keyword, WorksCompletion completion = {});
  // The images are texts that go into the request unchanged, not picture data.
  void asyncFetchSubmitWorkWithStudentUserId(const std::string& studentUserId, const std::string& listID,
                                             const std::vector<std::string>& images, SubmitCompletion completion = {});
  void asyncFetchCancelSubmitWorkWithStudentUserId(const std::string& studentUserId, const std::string& listID,
                                                   SubmitCompletion completion = {});
  // Unlike the other completions, this one can run many times: once per accepted picture, and once
  // with an error if the run stops early. Only the call that carries paths means that everything
  // was sent.
  void asyncFetchSubmitWorkPictureWithListID(const std::string& listID, const Images& images,
                                             PictureCompletion completion = {});

  void cancelAsyncFetchWorkCount();
  // Also cancels a finished-list fetch if that was the later of the two.
  void cancelAsyncFetchUnFinishedWorkList();
  void cancelAsyncFetchFinishedWorkList();
  void cancelAsyncFetchFinishedWorkListWithToDay();
  void cancelAsyncFetchHistoryWorkList();
  void cancelAsyncFetchSearchHistoryWorkList();
  void cancelAsyncFetchSubmitWork();
  void cancelAsyncFetchCancelSubmitWork();

  // The steps.
  void requestWithWorkCountWithStudentUserId(const std::string& studentUserId, CountCompletion completion,
                                             CountCompletion cacheBlock);
  // An empty status is not sent, and then the keyword is not sent either.
  void requestWithHomeWorkListWithStudentUserId(const std::string& studentUserId, const std::string& status,
                                                const std::string& keyword, GroupsCompletion completion);
  void requestWithWorkListWithToDayWithStudentUserId(const std::string& studentUserId, WorksCompletion completion);
  void requestHistoryWorkListWithStudentUserId(const std::string& studentUserId, const std::string& listID,
                                               const std::string& rowNum, const std::string& pageSize,
                                               const std::string& keyword, WorksCompletion completion);
  // Status "1" submits and "0" withdraws; the value is passed on without a check.
  void requestWithSubmitWorkWithStudentUserId(const std::string& studentUserId, const std::string& listID,
                                              const std::string& status, const std::vector<std::string>& images,
                                              SubmitCompletion completion);

  // Puts the text under "ZQVMsg" with code 0.
  static sys::Error errorWithMsg(const std::string& text);
  // "err", code 0, the reply's "msg".
  static sys::Error errorOfReply(const sys::Json& reply);

  // Returns a reference to the live list, which the next upload clears and each accepted picture
  // replaces; copy it to keep it.
  const std::vector<std::string>& imagePaths() const { return imagePaths_; }

 private:
  // Defined in the source file, which suffices because it is only handled here through a
  // shared_ptr.
  struct PictureRun;
  // Static because all progress lives in the run; the shared object is touched only to publish the
  // addresses.
  static void sendHomeWorkPicture(const std::shared_ptr<PictureRun>& run);

  // The request objects stay null until the first call that needs them.
  std::shared_ptr<WorkCountRequest> workCountRequest_;
  std::shared_ptr<WorkListRequest> workListRequest_;
  std::shared_ptr<WorkListHistoryRequest> workListHistoryRequest_;
  std::shared_ptr<WorkListToDayRequest> workListToDayRequest_;
  std::shared_ptr<WorkSubmitRequest> workSubmitRequest_;
  std::shared_ptr<WorkSubmitWithPictureRequest> workSubmitWithPictureRequest_;  // never set
  // Each holds only the latest operation of its kind.
  Operation op_workCountRequest_, op_workListRequest_, op_workListHistoryRequest_, op_workListToDayRequest_,
      op_workSubmitRequest_;
  // Addresses of the accepted pictures, written by whichever submission last had one accepted.
  std::vector<std::string> imagePaths_;
};
