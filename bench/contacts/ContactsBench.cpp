// Per-row costs of a teacher's colleagues and a class's address book: replacing 5,000 colleagues
// against 50 replaced 100 times (the table has an index on userId), how often the progress of a
// replacement reaches the main loop, scrolling the colleague list of 5,000 and the class page of
// 2,000 one screen against lists of 20 (only visible rows are laid out), and the main loop's
// longest pass while 5,000 colleagues are stored and listed against 20, and while ten characters are
// typed into the colleague search over 5,000 colleagues against 50. The phone's address book:
// 10,000 cards read into phone-book entries (names cleaned, pinyin spelled) against 100 cards read
// 100 times, "手机联系人" with 10,000 stored phone contacts scrolled one screen against 20, and the
// phone's own address-book list searched (on the main loop, as it does) over 10,000 records against
// 100 records searched 100 times, and the main loop's longest pass from opening "手机联系人" on a
// book of 10,000 cards until its list is shown (the book read, stored, matched with "/06/2" and
// listed) against a book of 20.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/BMLoadPhone.h"
#include "contacts/CTLinkmanMode.h"
#include "contacts/screens/ZQVChatContactFromMobileViewController.h"
#include "contacts/screens/ZQVColleagueModel.h"
#include "contacts/screens/ZQVCommunicationAsyncBlockRequest.h"
#include "contacts/screens/ZQVContactListViewController.h"
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"
#include "contacts/screens/ZQVMyColleaguesDB.h"
#include "contacts/screens/ZQVMyColleaguesListViewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatClassMemberDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/ZQVClassMemberModel.h"
#include "kits/AddressBook.h"
#include "kits/VCard.h"
#include "server/ServerHooks.h"
#include "support/Keystrokes.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/UserDefaults.h"
#include "tools/service/FakeService.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

const char* const kNames[] = {"张伟", "王芳", "李娜", "zhang", "Anna", "9号", "刘洋", "陈静", "bob", "杨", "黄磊", "赵敏"};

std::string signedInUser = "20009";
bool allShown = true;

void signIn(const std::string& userId) {
  signedInUser = userId;
  setServerHooks({[] { return std::optional<std::string>(signedInUser); },
                  [] { return std::optional<std::string>(signedInUser); }, [] {}});
}

sys::Json colleagueEntries(int count) {
  sys::Json list = sys::Json::array();
  for (int i = 0; i < count; ++i) {
    list.push_back({{"userId", std::to_string(30000 + i)}, {"userType", "T"},
                    {"realName", std::string(kNames[i % 12]) + std::to_string(i)},
                    {"mobile", i % 7 == 0 ? "" : "138" + std::to_string(10000000 + i)}, {"isImUser", i % 3 == 0 ? "1" : "0"},
                    {"avatar", ""}, {"sex", "1"}});
  }
  return list;
}

ZQVColleagues colleagues(int count) {
  auto list = ZQVColleagueModel::colleagueListWithArray(colleagueEntries(count));
  return list ? *list : ZQVColleagues{};
}

ZQVClassMembers classMembers(const std::string& classId, int count) {
  ZQVClassMembers list;
  for (int i = 0; i < count; ++i) {
    auto m = std::make_shared<ZQVClassMember>();
    m->classID = classId;
    m->userID = std::to_string(40000 + i);
    m->userType = i % 40 == 0 ? "T" : "S";
    m->realName = std::string(kNames[i % 12]) + std::to_string(i);
    m->mobile = i % 5 == 0 ? "" : "137" + std::to_string(10000000 + i);
    list.push_back(std::move(m));
  }
  return list;
}

// Counts the progress calls that reach the main loop.
struct ProgressCounter : ZQVMyColleaguesDBDelegate {
  std::atomic<int> progress{0};
  void updateProgress(const std::string&) override { ++progress; }
};

// A scroll takes a fraction of a millisecond, so the scrolling lines take the median of this many
// rounds: five left the figure to the machine's moment.
constexpr int kScrollRounds = 41;

// Scrolls one screen down in 20 frames and back.
void scrollOneScreen(ui::TableView& table) {
  for (int frame = 1; frame <= 20; ++frame) {
    table.setContentOffset({0, 30.0 * frame});
    table.layoutIfNeeded();
  }
  table.setContentOffset({0, 0});
  table.layoutIfNeeded();
}

template <class Screen>
std::shared_ptr<Screen> showAndSettle(test::UiEnvironment& env, std::shared_ptr<Screen> screen) {
  env.show(std::make_shared<ui::NavigationController>(screen));
  env.advance(1);
  env.runUntilIdle();
  env.advance(1);
  env.runUntilIdle();
  return screen;
}

// The longest pass of the main loop, in the main thread's own processor time, while the facade's
// write queue stores a reply of `count` colleagues and the shown list follows the table's writes.
// The loop runs as the app's does: woken as soon as work is posted, so a pass holds what piled up
// while the previous one ran. Processor time leaves out the moments the machine lent the main
// thread's processor to the writer or to other programs.
double longestMainPass(test::UiEnvironment& env, fake::FakeService& service, const std::string& userId, int count) {
  signIn(userId);
  ZQVMyColleaguesDB::replaceAllColleagues({}, ZQVChatBaseDB::dbName());
  service.reply("/06/4", {{"result", "1"}, {"msg", ""}, {"data", nullptr}});
  auto list = showAndSettle(env, std::make_shared<ZQVMyColleaguesListViewController>());
  const sys::Json reply = {{"result", "1"}, {"msg", ""}, {"data", colleagueEntries(count)}};
  const std::string db = ZQVChatBaseDB::dbName();
  auto shownRows = [&] {
    std::size_t rows = 0;
    for (const auto& section : list->dataSource()) rows += section.begin().value().size();
    return rows;
  };
  auto& loop = sys::MainLoop::shared();
  // Held by the handler too: a queue may still wake the loop after this pass has ended.
  struct Wake {
    std::mutex mutex;
    std::condition_variable posted;
    bool work = false;
  };
  auto wake = std::make_shared<Wake>();
  loop.setWakeUpHandler([wake] {
    std::lock_guard lock(wake->mutex);
    wake->work = true;
    wake->posted.notify_one();
  });
  std::atomic<bool> done{false};
  std::thread writer([&] {
    ZQVCommunicationAsyncBlockRequest::colleaguesWithObj(reply, db);
    done = true;
  });
  double longest = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int quiet = 0;
  // Until the list shows every colleague, then a few more passes.
  while (std::chrono::steady_clock::now() < until && quiet < 20) {
    {
      std::unique_lock lock(wake->mutex);
      wake->posted.wait_for(lock, std::chrono::milliseconds(2), [&] { return wake->work; });
      wake->work = false;
    }
    const double start = bench::threadSeconds();
    loop.runDue();
    longest = std::max(longest, bench::threadSeconds() - start);
    if (done && shownRows() == std::size_t(count)) ++quiet;
  }
  writer.join();
  loop.setWakeUpHandler(nullptr);
  env.runUntilIdle();
  if (shownRows() != std::size_t(count)) {
    std::printf("the list shows %zu of %d colleagues\n", shownRows(), count);
    allShown = false;
  }
  return longest;
}

// Ten characters typed one by one into the colleague search of `list` (bench::passesPerKeystroke):
// each keystroke's pass and the pass that shows its answer (the results laid out) once the screen's
// search queue has found it.
bench::Typing colleagueTyping(ZQVMyColleaguesListViewController& list) {
  static const std::string typed = "1381000499";
  bench::Typing typing;
  for (std::size_t length = 1; length <= typed.size(); ++length) typing.texts.push_back(typed.substr(0, length));
  typing.keystroke = [&list](const std::string& text) { list.searchBarTextDidChange(*list.searchBar(), text); };
  typing.awaitWorker = [&list] { list.searchQueue()->sync([] {}); };
  typing.showAnswer = [&list] {
    sys::MainLoop::shared().runDue();
    if (const auto& results = list.searchController()->searchResultsTableView()) results->layoutIfNeeded();
  };
  return typing;
}

// A vCard book of `count` cards: Chinese and Latin names, one to two numbers each.
std::string addressBook(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + std::string(kNames[i % 12]) + " " + std::to_string(i) + "\r\n";
    text += "TEL;TYPE=CELL:138-" + std::to_string(10000000 + i) + "\r\n";
    if (i % 3 == 0) text += "TEL;TYPE=HOME:(010) 6552 " + std::to_string(i) + "\r\n";
    text += "END:VCARD\r\n";
  }
  return text;
}

// What the reader does with each card of the book: the person's usable numbers as entries.
std::size_t readAddressBook(const std::string& text) {
  std::size_t entries = 0;
  for (const auto& person : kits::parseVCards(text)) {
    std::vector<std::string> numbers;
    for (const auto& phone : person.phones) numbers.push_back(phone.number);
    entries += BMLoadPhone::entriesOfPerson(person.compositeName(), numbers).size();
  }
  return entries;
}

// Phone-book entries as the reader makes them, one number each.
std::vector<std::shared_ptr<CTLinkmanMode>> phoneEntries(int count) {
  std::vector<std::shared_ptr<CTLinkmanMode>> entries;
  for (int i = 0; i < count; ++i) {
    auto entry = std::make_shared<CTLinkmanMode>();
    entry->name = std::string(kNames[i % 12]) + std::to_string(i);
    entry->phone = std::to_string(13600000000LL + i);
    entries.push_back(std::move(entry));
  }
  return entries;
}


// A book of `count` cards, one mobile each: 139 followed by the card's number.
std::string mobileBook(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + std::string(kNames[i % 12]) + std::to_string(i) + "\r\n";
    text += "TEL;TYPE=CELL:139-" + std::to_string(10000000 + i) + "\r\nEND:VCARD\r\n";
  }
  return text;
}

// The service's "/06/2" answer for that book: every tenth number is a user who is not a friend.
sys::Json matchedMobiles(int count) {
  sys::Json users = sys::Json::array();
  for (int i = 0; i < count; i += 10) {
    users.push_back({{"userId", std::to_string(50000 + i)}, {"realName", std::string(kNames[i % 12]) + std::to_string(i)},
                     {"mobile", "139" + std::to_string(10000000 + i)}, {"isImUser", "1"}, {"statusWithMe", "2"}});
  }
  return users;
}

// The rows "手机联系人" lists, and how many of them the service matched.
std::pair<std::size_t, std::size_t> listedAndMatched(const ZQVChatContactFromMobileViewController& screen) {
  std::size_t rows = 0;
  std::size_t matched = 0;
  for (const auto& section : screen.dataSource()) {
    for (const auto& row : section.begin().value()) {
      ++rows;
      if (row.value("statusWithMe", "") == "2") ++matched;
    }
  }
  return {rows, matched};
}

int phoneBookUsers = 0;

// The longest pass of the main loop, in the main thread's own processor time, from opening
// "手机联系人" for a user who agreed and whose phone holds a book of `count` cards until the list
// shows every card, the service's matches among them, with the overlay closed: the book is read on
// the reader's queue, stored, its numbers sent to "/06/2", the answer stored and the list reloaded.
// Each run is a new user, so each reads its book afresh. The loop runs as in longestMainPass, and
// each pass ends with the layout the next frame would do.
double longestOpeningPass(test::UiEnvironment& env, fake::FakeService& service, const std::string& book, int count) {
  const std::string userId = std::to_string(60000 + ++phoneBookUsers);
  ZQVUserInformation::userInforMationDic({{"userId", userId}, {"userType", "G"}});
  signIn(userId);
  sys::UserDefaults::standard().setBool(true, ZQVChatContactFromMobileViewController::consentKeyForUser(userId));
  service.reply("/06/2", {{"result", "1"}, {"msg", ""}, {"data", matchedMobiles(count)}});
  const auto file = std::filesystem::temp_directory_path() / ("vavo-bench-phone-" + std::to_string(getpid()) + ".vcf");
  { std::ofstream(file, std::ios::binary) << book; }
  auto phone = std::make_shared<kits::LocalAddressBook>();
  phone->setVCardFile(file);
  phone->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
  kits::AddressBook::setShared(phone);

  auto& loop = sys::MainLoop::shared();
  struct Wake {
    std::mutex mutex;
    std::condition_variable posted;
    bool work = false;
  };
  auto wake = std::make_shared<Wake>();
  loop.setWakeUpHandler([wake] {
    std::lock_guard lock(wake->mutex);
    wake->work = true;
    wake->posted.notify_one();
  });
  const std::size_t wanted = std::size_t(count);
  const std::size_t wantedMatches = std::size_t((count + 9) / 10);
  auto screen = std::make_shared<ZQVChatContactFromMobileViewController>();
  double start = bench::threadSeconds();
  env.show(std::make_shared<ui::NavigationController>(screen));
  double longest = bench::threadSeconds() - start;
  auto shown = [&] {
    const auto [rows, matched] = listedAndMatched(*screen);
    return rows == wanted && matched == wantedMatches && !env.findByText("加载数据...");
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int quiet = 0;
  while (std::chrono::steady_clock::now() < until && quiet < 20) {
    {
      std::unique_lock lock(wake->mutex);
      wake->posted.wait_for(lock, std::chrono::milliseconds(2), [&] { return wake->work; });
      wake->work = false;
    }
    start = bench::threadSeconds();
    loop.runDue();
    screen->tableview()->layoutIfNeeded();
    longest = std::max(longest, bench::threadSeconds() - start);
    if (shown()) ++quiet;
  }
  loop.setWakeUpHandler(nullptr);
  env.runUntilIdle();
  const auto [rows, matched] = listedAndMatched(*screen);
  if (!shown()) {
    std::printf("\"手机联系人\" lists %zu of %d cards, %zu of %zu matched\n", rows, count, matched, wantedMatches);
    allShown = false;
  }
  // The screen goes here, unmeasured, not in the next opening's first pass.
  env.show(std::make_shared<ui::ViewController>());
  screen.reset();
  env.runUntilIdle();
  kits::AddressBook::setShared(nullptr);
  std::filesystem::remove(file);
  return longest;
}

}  // namespace

int main() {
  test::UiEnvironment env;
  sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
  fake::FakeService service;
  if (!service.start()) return 1;
  sys::Config::set("apiHost", service.host());
  service.reply("/06/4", fake::Reply::withStatus(500));
  service.reply("/001/04/1", fake::Reply::withStatus(500));
  signIn("20009");
  const std::string db = ZQVChatBaseDB::dbName();

  const auto many = colleagues(5000);
  const auto few = colleagues(50);
  bench::ratio(
      "colleague replacement per row, 5,000 vs 50", [&] { ZQVMyColleaguesDB::replaceAllColleagues(many, db); },
      [&] {
        for (int i = 0; i < 100; ++i) ZQVMyColleaguesDB::replaceAllColleagues(few, db);
      },
      2.0);

  // Progress: once per percentage, not once per row.
  auto counter = std::make_shared<ProgressCounter>();
  ZQVMyColleaguesDB::instance().addDelegate(counter);
  ZQVMyColleaguesDB::replaceAllColleagues(many, db);
  env.runUntilIdle();
  ZQVMyColleaguesDB::instance().removeDelegate();
  std::printf("progress calls on the main loop for 5,000 rows: %d (at most 101)\n", counter->progress.load());

  // Scrolling: the colleague list of 5,000 against 20, each stored for its own teacher.
  signIn("20009");
  ZQVMyColleaguesDB::replaceAllColleagues(many, ZQVChatBaseDB::dbName());
  auto bigList = showAndSettle(env, std::make_shared<ZQVMyColleaguesListViewController>());
  signIn("20010");
  ZQVMyColleaguesDB::replaceAllColleagues(colleagues(20), ZQVChatBaseDB::dbName());
  auto smallList = showAndSettle(env, std::make_shared<ZQVMyColleaguesListViewController>());
  std::printf("colleague lists: %zu and %zu sections\n", bigList->dataSource().size(), smallList->dataSource().size());
  bench::ratio("colleague list scrolling per frame, 5,000 vs 20", [&] { scrollOneScreen(*bigList->tableview()); },
               [&] { scrollOneScreen(*smallList->tableview()); }, 1.5, kScrollRounds);

  // Typing into the colleague search: 5,000 colleagues against 50, the search open on each list.
  // Both tables are written before either list exists: a write reloads the list that listens.
  for (const auto& [userId, count] : {std::pair<std::string, int>{"20014", 50}, {"20013", 5000}}) {
    signIn(userId);
    ZQVMyColleaguesDB::replaceAllColleagues(colleagues(count), ZQVChatBaseDB::dbName());
  }
  auto searchedList = [&](const std::string& userId) {
    signIn(userId);
    auto list = showAndSettle(env, std::make_shared<ZQVMyColleaguesListViewController>());
    list->searchBarShouldBeginEditing(*list->searchBar());
    list->searchController()->setActive(true, false);
    env.runUntilIdle();
    return list;
  };
  auto bigSearch = searchedList("20013");
  auto smallSearch = searchedList("20014");
  bigSearch->searchBarTextDidChange(*bigSearch->searchBar(), "1");
  smallSearch->searchBarTextDidChange(*smallSearch->searchBar(), "1");
  env.runUntilIdle();
  std::printf("colleague search for \"1\": %zu and %zu results\n", bigSearch->searchController()->resultsSource().size(),
              smallSearch->searchController()->resultsSource().size());
  const auto keystrokes = bench::slowestKeystroke(colleagueTyping(*bigSearch), colleagueTyping(*smallSearch), 61);
  bench::measuredRatio("main loop's longest pass while typing ten characters into the colleague search, 5,000 vs 50",
                       [&] { return keystrokes.first; }, [&] { return keystrokes.second; }, 1.5, 1);

  // The class page of 2,000 members against 20.
  ZQVChatClassMemberDB::insertOrUpdateClassMembers(classMembers("c-2000", 2000), "c-2000");
  ZQVChatClassMemberDB::insertOrUpdateClassMembers(classMembers("c-20", 20), "c-20");
  ZQVClassInfoModel bigClass;
  bigClass.classId = "c-2000";
  bigClass.className = "大班";
  ZQVClassInfoModel smallClass;
  smallClass.classId = "c-20";
  smallClass.className = "小班";
  auto bigPage = showAndSettle(env, ZQVMyClassesListDetailViewController::initWithClassInfo(bigClass));
  auto smallPage = showAndSettle(env, ZQVMyClassesListDetailViewController::initWithClassInfo(smallClass));
  std::printf("class pages: %zu and %zu sections\n", bigPage->dataSource().size(), smallPage->dataSource().size());
  bench::ratio("class page scrolling per frame, 2,000 vs 20", [&] { scrollOneScreen(*bigPage->tableview()); },
               [&] { scrollOneScreen(*smallPage->tableview()); }, 1.5, kScrollRounds);

  // The main loop stays free while the facade stores a reply and the list follows: the medians of
  // the longest passes of five stores of each size, taken in turn.
  bench::measuredRatio(
      "main loop's longest pass while 5,000 vs 20 colleagues are stored and listed",
      [&] { return longestMainPass(env, service, "20011", 5000); },
      [&] { return longestMainPass(env, service, "20012", 20); }, 2.0, 5);

  const std::string bigBook = addressBook(10000);
  const std::string smallBook = addressBook(100);
  std::printf("address books: %zu and %zu entries\n", readAddressBook(bigBook), readAddressBook(smallBook));
  bench::ratio("address book read per card, 10,000 vs 100", [&] { readAddressBook(bigBook); },
               [&] {
                 for (int i = 0; i < 100; ++i) readAddressBook(smallBook);
               },
               1.5);

  signIn("20013");
  ZQVChatPersonModel::personListWithCTLinkmanModes(phoneEntries(10000));
  auto bigPhone = showAndSettle(env, std::make_shared<ZQVChatContactFromMobileViewController>());
  signIn("20014");
  ZQVChatPersonModel::personListWithCTLinkmanModes(phoneEntries(20));
  auto smallPhone = showAndSettle(env, std::make_shared<ZQVChatContactFromMobileViewController>());
  std::printf("phone contacts: %zu and %zu sections\n", bigPhone->dataSource().size(), smallPhone->dataSource().size());
  bench::ratio("phone contacts scrolling per frame, 10,000 vs 20", [&] { scrollOneScreen(*bigPhone->tableview()); },
               [&] { scrollOneScreen(*smallPhone->tableview()); }, 1.5, kScrollRounds);

  // The address-book list of each book, read from a vCard file through the kit.
  auto bookScreen = [&](const std::string& text, const char* name) {
    const auto file = std::filesystem::temp_directory_path() / name;
    { std::ofstream(file, std::ios::binary) << text; }
    auto book = std::make_shared<kits::LocalAddressBook>();
    book->setVCardFile(file);
    book->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
    kits::AddressBook::setShared(book);
    auto screen = showAndSettle(env, std::make_shared<ZQVContactListViewController>());
    std::filesystem::remove(file);
    return screen;
  };
  auto bigBookList = bookScreen(bigBook, "vavo-bench-big.vcf");
  auto smallBookList = bookScreen(smallBook, "vavo-bench-small.vcf");
  kits::AddressBook::setShared(nullptr);
  std::printf("address-book lists: %zu and %zu records\n", bigBookList->dataArray().size(), smallBookList->dataArray().size());
  bench::ratio("address-book list search per record, 10,000 vs 100",
               [&] { benchmark::DoNotOptimize(bigBookList->queryTaxiCitySearchArray("ZHANG")); },
               [&] {
                 for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(smallBookList->queryTaxiCitySearchArray("ZHANG"));
               },
               1.5);

  // The main loop while a phone's book is read, stored, matched and listed: the medians of the
  // longest passes of five openings on each book, taken in turn.
  const std::string bigPhoneBook = mobileBook(10000);
  const std::string smallPhoneBook = mobileBook(20);
  bench::measuredRatio(
      "main loop's longest pass while a book of 10,000 vs 20 cards is read, stored, matched and listed",
      [&] { return longestOpeningPass(env, service, bigPhoneBook, 10000); },
      [&] { return longestOpeningPass(env, service, smallPhoneBook, 20); }, 2.0, 5);
  if (!allShown) return 1;
  setServerHooks({});
  return 0;
}
