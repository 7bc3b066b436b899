#pragma once
#include <map>
#include <string>
#include <vector>

#include "sys/Json.h"

namespace fake {

// The children the demo service knows, each once, as its own record: its name, sex, birthday,
// picture, school, the classes it sits in and the password its account signs in with are the same
// in every list that holds it. A parent's list holds a child by its id with that parent's own
// relation to it, and every answer makes the list from the children's records as they are then.
// Not locked: its owner holds its lock.
class DemoChildren {
 public:
  // Takes a child's record as a list gives it (less the lister's relation); a child known already
  // keeps its record and only gains the fields it lacked.
  void add(const sys::Json& listed);
  // The child's own record; null for an id no child has.
  sys::Json* record(const std::string& childId);
  const sys::Json* record(const std::string& childId) const;
  // The child as a parent's list gives it: its record with that parent's relation.
  sys::Json listed(const std::string& childId, const std::string& relation) const;
  // A list the demo's files give (a record's "genearChilds"), each child as its record is now, with
  // the relation the file gives.
  sys::Json asTheyAreNow(const sys::Json& fileList) const;

  // The lists the service keeps (a new account's): the children in the order they came, each with
  // the parent's relation.
  sys::Json childrenOf(const std::string& parentId) const;
  bool holds(const std::string& parentId, const std::string& childId) const;
  // Adds the child to the parent's list; a child there already keeps its place and takes the
  // relation given.
  void addTo(const std::string& parentId, const std::string& childId, const std::string& relation);
  // False when the child was not in the parent's list.
  bool removeFrom(const std::string& parentId, const std::string& childId);
  bool setRelation(const std::string& parentId, const std::string& childId, const std::string& relation);
  // The children whose records sit in that class, by id.
  std::vector<std::string> inClass(const std::string& classId) const;
  // The parents whose kept lists hold the child, in the order they took it.
  std::vector<std::string> keptBy(const std::string& childId) const;

 private:
  struct Entry {
    std::string childId;
    std::string relation;
    long long order = 0;
  };
  std::map<std::string, sys::Json> records_;
  std::map<std::string, std::vector<Entry>> lists_;
  long long taken_ = 0;
};

}  // namespace fake
