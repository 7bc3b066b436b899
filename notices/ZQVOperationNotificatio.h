#pragma once
#include <memory>
#include <string>
#include <vector>

class ZQVNotificationModel;
class ZQVNotificationSendModel;
class ZQVClassInfoModel;

// The one entry through which the app stores and reads the signed-in user's notices, and the five
// unread sums per kind (class "1", system "2", class-join application "7", homework "4",
// all-school "8"). The sums are kept per user, under a lock: the pull stores from its queue while
// the screens read on the main loop. Without a signed-in user every operation does nothing and
// answers nothing, an empty list or 0.
class ZQVOperationNotificatio {
 public:
  using Notice = std::shared_ptr<ZQVNotificationModel>;
  using Notices = std::vector<Notice>;
  using SentNotice = std::shared_ptr<ZQVNotificationSendModel>;
  using SentNotices = std::vector<SentNotice>;

  static constexpr const char* kWelcomeText =
      "感谢您使用岚舟网。岚舟网团队竭力为基础教育服务，希望我们的产品能为您带来帮助。";

  // Stores a received notice: a notice already stored keeps its stored unread state and takes the
  // given fields; then the sums are worked out again. False when nothing was written (no user, no
  // notice, the table refused the write, or the look for a stored one failed: then nothing is
  // inserted, as it could be a second row). `inserted`, when given, tells whether the notice was
  // not stored before and is now.
  static bool addReceiveModelToDB(const Notice& notice, bool* inserted = nullptr);
  // Stores a notice the service delivered: as addReceiveModelToDB, except that a notice the parent
  // deleted stays deleted (true: there is nothing left to store). When the deleted ids cannot be
  // read, nothing is stored (false). `isNew`, when given, tells whether the notice is new to the
  // phone: neither stored nor deleted before, and stored now.
  static bool addDeliveredModelToDB(const Notice& notice, bool* isNew = nullptr);
  // Deletes the notice and remembers that the parent did.
  static void deleteReceiveItem(const Notice& notice);

  static Notice getNewItem();
  static Notice getSysNewItem();
  static Notice getApplyClassNewItem();
  static Notice getHomeWorkNewItem();
  static Notice getSchoolNewItem();

  static Notices getReceiveClassNotificatioDB(long start);
  static Notices getArraySysinStartItem(long start);
  static Notices getArrayApplyStartItem(long start);
  static Notices getReceiveClassHomeWorkNotificatioDB(long start);
  static Notices getArrayAllSchoolStartItem(long start);
  static Notices getReceiveClassNotificatioDB(const ZQVClassInfoModel& classInfo, long start);
  static Notices getReceiveClassHomeWorkNotificatioDB(const ZQVClassInfoModel& classInfo, long start);
  static Notices getAllSchoolArray(const ZQVClassInfoModel& classInfo, long start);
  static Notices searchReceiveClassModel(const ZQVClassInfoModel& classInfo, const std::string& key);
  // The newest notice of each class session, with the session's unread count and time.
  static Notices getSessionArr();
  static Notices searchSessionKey(const std::string& key);

  static long long countReceiveSession();
  static long long countSysinReceiveSession();
  static long long countApplyClassReceiveSession();
  static long long homeWorkNotificationCount();
  static long long getAllSchoolNotificationCount();
  static void updateClassNotificationCount();
  static void updateSysNotificationCount();
  static void updateClassApplyNotificationCount();
  static void updateHomeWorkNotificationCount();
  static void updateAllSchoolNotificationCount();

  static void addSendModelToDB(const SentNotice& notice);
  static void deleteSendItem(const SentNotice& notice);
  static SentNotices getSendArrayStartItem(long start);
  static SentNotices getArrayStartItem(long start, long count);
  static SentNotices searchSendKey(const std::string& key);

  // Stores the welcome system notice (id "0").
  static void welcomeApp();
  // Stores a sample system notice.
  static void testDataReceive();

  // Stores made on the calling thread while a batch lives work the sums out once, when the
  // outermost batch ends, for the user named then (a reply of many notices is one recount).
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // Forgets every user's cached sums (tests and sign-out of the process).
  static void resetCachedCounts();
};
