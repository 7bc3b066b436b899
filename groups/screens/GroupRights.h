#pragma once
#include <string>

struct ZQVChatGroupModel;
struct ZQVChatGroupMember;
struct ZQVChatAddGroupsModel;

// Who may change what in a group, as the group screens check it before anything is sent. The
// service decides in the end; these keep a screen from offering or sending what it would refuse.
namespace GroupRights {

// The signed-in user's id; empty when nobody is signed in.
std::string signedInUserId();
// A manager (or the owner) of the group, by the group record or the user's own member record.
bool isManager(const ZQVChatGroupModel& group, const ZQVChatGroupMember* ownMember);
bool mayRename(const ZQVChatGroupModel& group, const ZQVChatGroupMember* ownMember = nullptr);
// Only the owner dissolves; everyone else quits.
bool mayDissolve(const ZQVChatGroupModel& group);
// Removal: by a manager, never of oneself or of the owner, and of a manager only by the owner.
bool mayRemove(const ZQVChatGroupModel& group, const ZQVChatGroupMember* ownMember, const ZQVChatGroupMember& target);
// Answering an application: not for a group the user is known to be in without managing it.
bool mayAnswer(const ZQVChatAddGroupsModel& record);

}  // namespace GroupRights
