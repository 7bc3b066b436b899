#pragma once

// What the app's messaging kit and our back end agree on when messaging runs on an XMPP server.
// Both sides build their stanzas from these names; nothing here depends on a library.
//
// Addresses
//   a user            USERID@DOMAIN/vavo        (one fixed resource per account)
//   a group's room    IMGROUPID@groups.DOMAIN   (members-only, persistent; the manager its owner)
//   the back end      service@DOMAIN            (the only sender a kit takes membership news from)
//
// A message of any kind carries one payload element beside a plain <body>:
//   <vavo xmlns="urn:vavo:chat:1">{JSON}</vavo>
// whose JSON is
//   {"id": messageId (also the stanza's id and its origin-id),
//    "time": the message's own time in milliseconds since 1970,
//    "chatType": 0 one-to-one, 1 group,
//    "bodies": [each ChatMessageBody::toJson() without the fields of this device: localPath,
//               thumbnailLocalPath, attachmentDownloadStatus, thumbnailDownloadStatus, and
//               without the fields (but "type") that hold what ChatMessageBody::fromJson reads
//               when they are missing],
//    "ext": the message's extension object}
// A command is a message whose first body has type 7 (BodyType::Command).
//
// A friend request is <presence type="subscribe"> with the request's words as <status> and
// {"requestId": id} as its payload element.
//
// Membership news, sent by service@DOMAIN to the member as a stored message (a <body> and the
// <store xmlns="urn:xmpp:hints"/> hint, so the member's archive keeps it):
//   added    <x xmlns="jabber:x:conference" jid="ROOM"/> and the payload
//            {"group": {"op": "joined", "groupId": G, "subject": S, "owner": OWNERID}}
//   renamed  {"group": {"op": "updated", "groupId": G, "subject": S}}
//   removed  {"group": {"op": "left", "groupId": G, "reason": "removed" | "dissolved"}}
// A group's members are its room's owners and members (affiliations, by real address; the back
// end's own account is none of them), which a member reads from the room itself.
//
// Settings (config/settings.example.json holds none of them: without `messagingHost` the app keeps
// its in-process messaging):
//   messagingHost    HOST:PORT of the server's client port
//   messagingDomain  DOMAIN
//   messagingCaFile  a PEM file of the certificate authority that signed the server's certificate,
//                    for a deployment with an authority of its own (the machine's own authorities
//                    are trusted as well)
namespace kits::wire {

inline constexpr const char* kPayloadNamespace = "urn:vavo:chat:1";
inline constexpr const char* kPayloadElement = "vavo";
inline constexpr const char* kResource = "vavo";
inline constexpr const char* kRoomsSubdomain = "groups";
inline constexpr const char* kServiceLocalpart = "service";

inline constexpr const char* kGroupOpJoined = "joined";
inline constexpr const char* kGroupOpUpdated = "updated";
inline constexpr const char* kGroupOpLeft = "left";
inline constexpr const char* kLeftRemoved = "removed";
inline constexpr const char* kLeftDissolved = "dissolved";

inline constexpr const char* kHostSetting = "messagingHost";
inline constexpr const char* kDomainSetting = "messagingDomain";
inline constexpr const char* kCaFileSetting = "messagingCaFile";

}  // namespace kits::wire
