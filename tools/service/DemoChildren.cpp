/*
 * Keeps one record per child id and, separately, a list per parent whose entries hold just the
 * child's id, the relation and a running number. Answers join an entry to its record at the time
 * of the call, so an edit made through record() shows in each parent's list from then on. Storing
 * a record and listing a child are independent steps: an entry whose id has no record stays in the
 * list, but childrenOf() leaves it out.
 */
#include "tools/service/DemoChildren.h"

#include <algorithm>
#include <utility>

#include "tools/service/DemoText.h"

namespace fake {

namespace {

std::string idOf(const sys::Json& child) { return demo_text::textOf(child, "userId"); }

}  // namespace

void DemoChildren::add(const sys::Json& listed) {
  const std::string id = idOf(listed);
  if (id.empty()) return;
  sys::Json own = listed;
  own.erase("relation");
  auto [it, added] = records_.try_emplace(id, own);
  if (added) return;
  // Only the key counts, so a field held as null or empty text is not filled. With {name: A} held
  // and {name: B, sex: 1} given, the record becomes {name: A, sex: 1}.
  for (auto field = own.begin(); field != own.end(); ++field)
    if (!it->second.contains(field.key())) it->second[field.key()] = field.value();
}

// The pointer outlives later calls to add(): a std::map does not move its nodes on insert, and no
// method here erases a record.
sys::Json* DemoChildren::record(const std::string& childId) {
  auto it = records_.find(childId);
  return it == records_.end() ? nullptr : &it->second;
}

const sys::Json* DemoChildren::record(const std::string& childId) const {
  auto it = records_.find(childId);
  return it == records_.end() ? nullptr : &it->second;
}

sys::Json DemoChildren::listed(const std::string& childId, const std::string& relation) const {
  const sys::Json* own = record(childId);
  if (!own) return nullptr;
  sys::Json child = *own;
  child["relation"] = relation;
  return child;
}

sys::Json DemoChildren::asTheyAreNow(const sys::Json& fileList) const {
  if (!fileList.is_array()) return fileList;
  sys::Json children = sys::Json::array();
  for (const auto& given : fileList) {
    const auto relation = given.is_object() ? given.find("relation") : given.end();
    sys::Json child = listed(idOf(given), relation != given.end() && relation->is_string() ? relation->get<std::string>() : "");
    // A child with no record here goes through as given, so the answer has as many entries as the
    // list.
    children.push_back(child.is_null() ? given : std::move(child));
  }
  return children;
}

sys::Json DemoChildren::childrenOf(const std::string& parentId) const {
  sys::Json children = sys::Json::array();
  auto list = lists_.find(parentId);
  if (list == lists_.end()) return children;
  for (const auto& entry : list->second) {
    sys::Json child = listed(entry.childId, entry.relation);
    if (!child.is_null()) children.push_back(std::move(child));
  }
  return children;
}

bool DemoChildren::holds(const std::string& parentId, const std::string& childId) const {
  auto list = lists_.find(parentId);
  return list != lists_.end() && std::any_of(list->second.begin(), list->second.end(),
                                             [&](const Entry& entry) { return entry.childId == childId; });
}

void DemoChildren::addTo(const std::string& parentId, const std::string& childId, const std::string& relation) {
  // setRelation() doubles as the test for a child already listed, which keeps one parent's list
  // free of duplicates.
  if (childId.empty() || setRelation(parentId, childId, relation)) return;
  // The counter runs across all parents and is not wound back on removal, so a child removed and
  // added again goes last with a new number.
  lists_[parentId].push_back({childId, relation, taken_++});
}

bool DemoChildren::removeFrom(const std::string& parentId, const std::string& childId) {
  auto list = lists_.find(parentId);
  if (list == lists_.end()) return false;
  const auto before = list->second.size();
  std::erase_if(list->second, [&](const Entry& entry) { return entry.childId == childId; });
  return list->second.size() < before;
}

bool DemoChildren::setRelation(const std::string& parentId, const std::string& childId, const std::string& relation) {
  auto list = lists_.find(parentId);
  if (list == lists_.end()) return false;
  for (auto& entry : list->second) {
    if (entry.childId != childId) continue;
    entry.relation = relation;
    return true;
  }
  return false;
}

std::vector<std::string> DemoChildren::inClass(const std::string& classId) const {
  std::vector<std::string> ids;
  // Ids come out in the map's text order, "10" before "9".
  for (const auto& [id, child] : records_) {
    const auto classes = child.find("classes");
    if (classes == child.end() || !classes->is_array()) continue;
    if (std::any_of(classes->begin(), classes->end(),
                    [&](const sys::Json& one) { return demo_text::textOf(one, "classId") == classId; }))
      ids.push_back(id);
  }
  return ids;
}

std::vector<std::string> DemoChildren::keptBy(const std::string& childId) const {
  std::vector<std::pair<long long, std::string>> parents;
  for (const auto& [parentId, list] : lists_)
    for (const auto& entry : list)
      if (entry.childId == childId) parents.emplace_back(entry.order, parentId);
  // The walk above goes by parent id; sorting by number restores time order. Taken by "a" as 7 and
  // by "b" as 2, the child gives b, a.
  std::sort(parents.begin(), parents.end());
  std::vector<std::string> ids;
  for (auto& [order, id] : parents) ids.push_back(std::move(id));
  return ids;
}

}  // namespace fake
