#pragma once
#include <memory>
#include <string>
#include <vector>

#include "groups/ChatTableListener.h"

struct ZQVChatPersonModel;

// Told after the contact table changed, on the writing thread: "1" a friend, "2" a phone contact,
// "3" a matched phone contact, "4" something else was stored last; "0" after a delete.
class ZQVChatContactDBDelegate {
 public:
  virtual ~ZQVChatContactDBDelegate() = default;
  virtual void insertEndWithMsgID(const std::string&) {}
};

// Two lists of people in "tbl_contact": the user's friends as the service lists them
// (isFromFriendList "1", one row per userId) and the phone's contacts (isFromFriendList "0", one row
// per mobile, given a userId once the service matched the number to a user). The same person may
// have a row in each list.
class ZQVChatContactDB : public ChatTableListener<ZQVChatContactDBDelegate> {
 public:
  using Persons = std::vector<std::shared_ptr<ZQVChatPersonModel>>;

  static ZQVChatContactDB& instance();
  static void sendDelegateMsgWithMsgID(const std::string& msgId);

  static bool createTableOrColumnWithGroupList();
  // True when the list ("1" friends, "0" phone contacts) is empty or its newest row is at least
  // `outOfTime` seconds old; an age of 0 never asks again.
  static bool moreThanLastLoadAllWithFromFriendList(const std::string& isFromFriendList, double outOfTime);
  // True only for a messaging user with a friend-list row.
  static bool personIsMyFriendWithUserID(const std::string& userId, bool isImUser);
  // The record with statusWithMe set: "1" friend, "2" messaging user but no friend, "0" neither.
  static std::shared_ptr<ZQVChatPersonModel> statusWithOtherPerson(const std::shared_ptr<ZQVChatPersonModel>& person);
  static bool checkPersonExistWithPerson(const ZQVChatPersonModel& person, bool isFromFriendList);
  static Persons loadAllPersons();
  static Persons loadAllPersonsFromMobileContact();
  static Persons loadAllWithIsFromFriendList(const std::string& isFromFriendList);
  static std::vector<std::string> loadAllMobileWithIsFromFriendList(bool isFromFriendList);
  static std::shared_ptr<ZQVChatPersonModel> loadPersonWithPersonID(const std::string& userId);
  static std::shared_ptr<ZQVChatPersonModel> loadPersonWithPersonMobile(const std::string& mobile);
  // Stores a list in one go (friends by userId, phone contacts by mobile); false for an empty list.
  static bool insertOrUpdatePersons(const Persons& persons);
  static bool insertPerson(const ZQVChatPersonModel& person);
  static bool updatePerson(const ZQVChatPersonModel& person);
  // Both lists' rows of that user; false for an invalid id.
  static bool deletePerson(const std::string& userId);
  static bool deletePersonFromMobileContact(const std::string& mobile);
  // The whole friend list.
  static bool deleteAllPersons();
  // Every phone-contact row and every row without a user id.
  static bool deleteAllPersonsFromMobileContact();
};
