#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// The requests that change a group or look one up. Screens make one per call; the running
// operation keeps what its closures need. Success closures get the whole reply, error closures
// only the error.

#define VAVO_GROUP_REQUEST(Class, factory, action)                               \
  class Class : public BMNetWorkBase {                                            \
   public:                                                                        \
    static std::shared_ptr<Class> factory();                                      \
    void action(Success success, ErrorOnly error, const sys::Json& params);       \
  };

VAVO_GROUP_REQUEST(ZQVAddGroupRequest, addGroupRequestNetWork, addGroupAction)                    // "/05/11", retried
VAVO_GROUP_REQUEST(ZQVAddClassGroupRequest, addClassGroupRequestNetWork, addClassGroupAction)     // "/05/6", retried
VAVO_GROUP_REQUEST(ZQVBatchAddGroupRequest, batchAddGroupRequestNetWork, batchAddGroupAction)     // "/001/03/17/1"
VAVO_GROUP_REQUEST(ZQVModifyGroupNameRequest, modifyGroupNameRequestNetWork, modifyGroupNameAction)  // "/05/16"
VAVO_GROUP_REQUEST(ZQVModifyGroupNickNameRequest, modifyGroupNickNameRequestNetWork,
                   modifyGroupNickNameAction)                                                     // "/05/15"
VAVO_GROUP_REQUEST(ZQVQuitGroupRequest, quitGroupRequestNetWork, quitGroupAction)                 // "/05/12"
VAVO_GROUP_REQUEST(ZQVKickOutGroupRequest, kickOutGroupRequestNetWork, kickOutGroupAction)        // "/05/18"
VAVO_GROUP_REQUEST(ZQVSearchGroupRequest, searchGroupRequestNetWork, searchGroupAction)           // "/05/19"
// "/001/03/18": the stored count answers at once, then the fresh one.
VAVO_GROUP_REQUEST(ZQVCreationGroupCountRequest, creationGroupCountRequestNetWork, creationGroupCountAction)

#undef VAVO_GROUP_REQUEST

// "/001/03/10" with a group name: creates a group. Sent again (three attempts in all) only when no
// connection to the service was made: after a time-out or a refusal the group may exist already.
class ZQVCreationGroupRequest : public BMNetWorkBase {
 public:
  static constexpr int kAttempts = 3;
  static std::shared_ptr<ZQVCreationGroupRequest> creationGroupRequestNetWork();
  void creationGroupAction(Success success, ErrorOnly error, const sys::Json& params);
  // Whether a failure left the service untouched, so that sending again is safe.
  static bool neverReachedTheService(const sys::Error& error);

 private:
  void attempt(Success success, ErrorOnly error, sys::Json params, int left);
};
