/*
 * Checks how the address book becomes a list of name, phone and pinyin entries, and how single
 * numbers and names are converted on the way. The fixture installs a local book, and read() passes
 * it through BMLoadPhone and reports how often and on which thread the completion ran. Other tests
 * call entriesOfPerson and the text helpers directly, without a book. Every path through the
 * reader, including refusal and exceptions, must end in exactly one completion.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "contacts/BMLoadPhone.h"
#include "contacts/CTLinkmanMode.h"
#include "kits/AddressBook.h"
#include "kits/PhoneNumbers.h"
#include "support/core/Environment.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"

// The suite runs once under each locale ctest gives it (LC_ALL=C and LC_ALL=C.UTF-8, besides the
// plain run): the reader and its patterns must not care.
namespace {

// A plain copy of the four fields of an entry. The reader hands out pointers, which would compare
// by address, while the defaulted operator compares whole lists by value.
struct ReadEntry {
  std::string name, phone, nameQP, nameJP;
  bool operator==(const ReadEntry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadEntry. Without it a failed comparison would print raw bytes.
void PrintTo(const ReadEntry& e, std::ostream* os) { *os << e.name << "/" << e.phone << "/" << e.nameQP << "/" << e.nameJP; }

class PhoneReader : public ::testing::Test {
 protected:
  // A program starts in the "C" locale whatever its environment says. This call is what makes the
  // LC_ALL of each run take effect, and the tear-down puts "C" back for the suites that follow.
  static void SetUpTestSuite() { std::setlocale(LC_ALL, ""); }
  static void TearDownTestSuite() { std::setlocale(LC_ALL, "C"); }

  void SetUp() override {
    book = std::make_shared<kits::LocalAddressBook>();
    kits::AddressBook::setShared(book);
  }
  void TearDown() override {
    // Work still queued is finished while the book is installed, before the shared pointer is
    // cleared.
    env.runUntilIdle();
    kits::AddressBook::setShared(nullptr);
  }

  void writeBook(const std::string& vcards) {
    const auto file = env.root() / "book.vcf";
    std::ofstream(file, std::ios::binary) << vcards;
    book->setVCardFile(file);
  }

  // Reads the book through the reader; the completions seen, and the entries of the last one.
  std::vector<ReadEntry> read(int* calls = nullptr, bool* offMain = nullptr) {
    // The results live on the heap and the completion holds its own references, so a late call
    // would still write to live memory after read() has returned.
    auto seen = std::make_shared<std::vector<ReadEntry>>();
    auto count = std::make_shared<int>(0);
    auto worker = std::make_shared<bool>(false);
    BMLoadPhone::ABAddressF([seen, count, worker](const BMLoadPhone::Entries& entries) {
      ++*count;
      *worker = !sys::MainLoop::shared().isMainThread();
      // Only the entries of the latest completion are kept, while the counter goes on rising. A
      // doubled completion is therefore visible in calls and not as doubled entries.
      seen->clear();
      for (const auto& e : entries) seen->push_back({e->name, e->phone, e->nameQP, e->nameJP});
    });
    // The results are read only after the environment has gone idle, since the completion runs off
    // the main loop.
    env.runUntilIdle();
    if (calls) *calls = *count;
    if (offMain) *offMain = *worker;
    return *seen;
  }

  test::Environment env;
  std::shared_ptr<kits::LocalAddressBook> book;
};

// The caller ends each line with CRLF itself, because END:VCARD is appended directly after the
// last one.
std::string card(const std::string& lines) { return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n"; }

TEST_F(PhoneReader, EveryUsableNumberBecomesOneEntry) {
  // The literal "138\xC2\xA0" "0013" is split because a hex escape takes in every hex digit that
  // follows; joined, the zeros would become part of the escape.
  writeBook(card("FN:张 三\r\nTEL;TYPE=CELL:1-23 45\r\n") +
            card("N:Smith;Tom;;;\r\nFN:Tom Smith\r\nTEL:+86 138 0013 8000\r\nTEL:(010) 6552\r\n") +
            card("FN:王五\r\nTEL;TYPE=CELL:13900000000\r\nTEL;TYPE=HOME:010-6552-0000\r\n") +
            card("FN:李a\r\nTEL:１３８\r\nTEL:138\xC2\xA0" "0013\r\nTEL:13600000000\r\n") +
            card("TEL:13700000000\r\n") +
            card("FN:Émile Zola\r\nTEL:13500000000\r\n") +
            card("FN:¥5 Shop\r\nTEL:13400000000\r\n") +
            card("FN:没有号码\r\n") +
            card("FN:绿 叶\r\nTEL:13300000000\r\n") + card("FN:王五\r\nTEL:13900000000\r\n"));
  book->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
  int calls = 0;
  bool offMain = false;
  const auto entries = read(&calls, &offMain);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(offMain) << "the book is read and converted off the main loop";
  // "张 三" with "1-23 45" loses its spaces and the dash and gives 张三, 12345 and ZHANGSAN. A card
  // without FN keeps its number under an empty name, and a card without TEL gives nothing.
  // Duplicates stay, so 王五 with 13900000000 appears twice, and entries follow the order of the
  // book.
  const std::vector<ReadEntry> wanted{
      {"张三", "12345", "ZHANGSAN", ""},
      {"Tom Smith", "13800138000", "TomSmith", ""},
      {"Tom Smith", "0106552", "TomSmith", ""},
      {"王五", "13900000000", "WANGWU", ""},
      {"王五", "01065520000", "WANGWU", ""},
      {"李a", "138", "LIa", ""},
      {"李a", "1380013", "LIa", ""},
      {"李a", "13600000000", "LIa", ""},
      {"", "13700000000", "", ""},
      {"Émile Zola", "13500000000", "ÉmileZola", ""},
      {"¥5 Shop", "13400000000", "¥5Shop", ""},
      {"绿叶", "13300000000", "LVYE", ""},
      {"王五", "13900000000", "WANGWU", ""},
  };
  EXPECT_EQ(entries, wanted);
}

// Each written number read as one person's only number: the entry's phone, or no entry.
template <std::size_t N>
void expectReadAs(const std::pair<std::string, std::optional<std::string>> (&cases)[N]) {
  // std::nullopt means that the person yields no entry at all, which is not the same as an entry
  // with an empty phone.
  for (const auto& [written, wanted] : cases) {
    SCOPED_TRACE(written);
    const auto entries = BMLoadPhone::entriesOfPerson("张三", {written});
    if (!wanted) {
      EXPECT_TRUE(entries.empty());
      continue;
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->phone, *wanted);
    EXPECT_EQ(entries[0]->name, "张三");
  }
}

// Two Chinese numbers as phones store them, and a few foreign ones: a Chinese number reaches the
// entries as it is dialled at home (the service knows its users by that form), a foreign one in
// E.164, so the person still shows and can be invited by SMS.
TEST(PhoneReaderNumbers, EveryWritingOfANumberGivesTheSameEntry) {
  // The home form depends on the kind of number. "013800138000" loses its zero because it is a
  // mobile number, while "+86 10 6552 1234" gains one and becomes 01065521234. A leading "00"
  // counts as "+", so "001 650 253 0000" becomes +16502530000.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"13800138000", "13800138000"},
      {"138-0013-8000", "13800138000"},
      {"138 0013 8000", "13800138000"},
      {"+86 138 0013 8000", "13800138000"},
      {"+8613800138000", "13800138000"},
      {"+86-138-0013-8000", "13800138000"},
      {"138.0013.8000", "13800138000"},
      {"138\xC2\xA0" "0013\xC2\xA0" "8000", "13800138000"},  // no-break spaces
      {"１３８００１３８０００", "13800138000"},                      // full-width digits
      {"0086 138 0013 8000", "13800138000"},
      {"013800138000", "13800138000"},
      {"13800138000 ext. 12", "13800138000"},
      {"010-65521234", "01065521234"},
      {"(010) 6552-1234", "01065521234"},
      {"+86 10 6552 1234", "01065521234"},
      {"0755 8888 8888", "075588888888"},
      {"10086", "10086"},  // service numbers stay as they are dialled
      {"+1 650-253-0000", "+16502530000"},
      {"001 650 253 0000", "+16502530000"},
      {"+44 20 7031 3000", "+442070313000"},
      {"+852 2123 4567", "+85221234567"},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+86 138 0013 8000 0000 1111 2222", std::nullopt},  // too long to be a number
  };
  expectReadAs(cases);
}

// Without the phone-number module (missing, or not a module at all) the book is still read: a number
// written in digits, with "-" and " " between them, is kept as its digits; anything else is dropped.
TEST(PhoneReaderNumbers, WithoutThePhoneNumberModuleNumbersOfDigitsAreStillRead) {
  test::Environment env;
  const auto notAModule = env.root() / "libvavo_phone_numbers.so";
  std::ofstream(notAModule) << "not a module";
  const std::filesystem::path modules[] = {env.root() / "missing" / "libvavo_phone_numbers.so", notAModule};
  // "138.0013.8000" and "+86 138 0013 8000" are read with the module but dropped here, because "."
  // and "+" are outside the digits, "-" and " " allowed without it. "- -" has only allowed
  // characters but no digit, so it is dropped too.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"13800138000", "13800138000"},  {"138-0013-8000", "13800138000"}, {"138 0013 8000", "13800138000"},
      {"10086", "10086"},              {"+86 138 0013 8000", std::nullopt}, {"(010) 6552-1234", std::nullopt},
      {"138.0013.8000", std::nullopt}, {"１３８", std::nullopt},          {"", std::nullopt},
      {"- -", std::nullopt},
  };
  // The module path is a setting of the whole process. The destructor resets it however the test
  // ends, so later tests do not run without the module.
  struct PutBack {
    ~PutBack() { kits::setPhoneNumbersModuleFile(std::nullopt); }
  } putBack;
  for (const auto& module : modules) {
    SCOPED_TRACE(module.string());
    kits::setPhoneNumbersModuleFile(module);
    expectReadAs(cases);
  }
  // With the module back, the library reads the other writings again.
  kits::setPhoneNumbersModuleFile(std::nullopt);
  // The failed loads before this must not be remembered: the same process has to read "+86" again
  // as soon as the path is reset.
  const auto entries = BMLoadPhone::entriesOfPerson("张三", {"+86 138 0013 8000"});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]->phone, "13800138000");
}

TEST_F(PhoneReader, RefusedEmptyOrUnreadableBooksCompleteOnceWithNothing) {
  struct Case {
    const char* what;
    kits::AuthorizationStatus status;
    bool file;
    std::string text;
  } cases[] = {
      {"refused", kits::AuthorizationStatus::Denied, true, card("FN:张三\r\nTEL:13800000000\r\n")},
      {"restricted", kits::AuthorizationStatus::Restricted, true, card("FN:张三\r\nTEL:13800000000\r\n")},
      {"empty file", kits::AuthorizationStatus::Authorized, true, ""},
      {"not a vCard", kits::AuthorizationStatus::Authorized, true, "\x01\x02garbage"},
      {"missing file", kits::AuthorizationStatus::Authorized, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new book for each case keeps the status and file of the previous one from carrying over.
    book = std::make_shared<kits::LocalAddressBook>();
    kits::AddressBook::setShared(book);
    if (c.file) writeBook(c.text);
    else book->setVCardFile(env.root() / "nowhere.vcf");
    book->setAuthorizationStatus(c.status);
    int calls = 0;
    EXPECT_TRUE(read(&calls).empty());
    EXPECT_EQ(calls, 1);
  }
}

// A kit that fails while the book is asked for or read.
class FailingBook : public kits::AddressBook {
 public:
  explicit FailingBook(bool failAsking) : failAsking_(failAsking) {}
  kits::AuthorizationStatus authorizationStatus() override { return kits::AuthorizationStatus::Authorized; }
  void requestAccess(kits::AccessHandler handler) override {
    // Throws before the handler is called, so the reader has to complete without ever getting an
    // answer. In the other mode access is granted within the call and people() throws afterwards,
    // while the book is being read.
    if (failAsking_) throw std::runtime_error("address book unavailable");
    handler(true);
  }
  std::vector<kits::Person> people() override { throw std::runtime_error("address book corrupt"); }

 private:
  bool failAsking_;
};

TEST_F(PhoneReader, AFailingKitStillCompletesExactlyOnce) {
  for (bool failAsking : {true, false}) {
    SCOPED_TRACE(failAsking ? "asking fails" : "reading fails");
    // The failing kit takes the place of the fixture's book; TearDown clears whichever one is
    // installed.
    kits::AddressBook::setShared(std::make_shared<FailingBook>(failAsking));
    int calls = 0;
    EXPECT_TRUE(read(&calls).empty());
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(PhoneReader, OpeningOnlyAsksThePlatform) {
  EXPECT_TRUE(BMLoadPhone::isABAddressBookCreateWithOptionsAvailable());
  // Sets what the user will answer once asked. The status turns to Denied only through that
  // question, which makes it the proof that opening asked the platform.
  book->setUserAnswer(false);
  BMLoadPhone::openAddressF();
  env.runUntilIdle();
  EXPECT_EQ(book->authorizationStatus(), kits::AuthorizationStatus::Denied) << "the user was asked";
}

TEST_F(PhoneReader, TheTextHelpers) {
  const std::string empty;
  // The text is a pointer so that a missing text can be told from an empty one: "^[0-9]*$" matches
  // the empty text, while a null pointer matches nothing.
  struct Match {
    const char* pattern;
    const std::string* text;
    bool wanted;
  };
  // The table below keeps addresses, so these strings need names and must outlive it.
  const std::string t0123 = "0123", tAbc = "abc1", tZhang = "张三", tE = "é", tYen = "¥5", tBlank = "张 三";
  // A pattern may match anywhere unless it is anchored: "[0-9]" finds the 1 in "abc1", "^[0-9]+$"
  // does not. "é" and "¥5" must fail the Chinese range, and the malformed "([" counts as no match
  // instead of throwing.
  const Match matches[] = {
      {"^[0-9]+$", &empty, false}, {"^[0-9]+$", nullptr, false}, {"^[0-9]+$", &t0123, true},
      {"^[0-9]*$", &empty, true},  {"[0-9]", &tAbc, true},       {"^[0-9]+$", &tAbc, false},
      {"^[一-龥]", &tZhang, true}, {"^[一-龥]", &tE, false},     {"^[一-龥]", &tYen, false},
      {"^[一-龥]", &tBlank, true}, {"([", &t0123, false},
  };
  for (const auto& m : matches) {
    SCOPED_TRACE(std::string(m.pattern) + " on " + (m.text ? *m.text : "(missing)"));
    EXPECT_EQ(BMLoadPhone::regExpMatch(m.pattern, m.text), m.wanted);
  }

  // Only "-" is removed: "1-23 45" keeps its space and "+8-6" its plus. A missing number stays
  // missing and does not become "".
  const std::pair<std::optional<std::string>, std::optional<std::string>> phones[] = {
      {"0-1-2", "012"}, {"+8-6", "+86"}, {"012", "012"}, {"", ""}, {"1-23 45", "123 45"}, {std::nullopt, std::nullopt}};
  for (const auto& [in, out] : phones) EXPECT_EQ(BMLoadPhone::formatPhone(in), out) << in.value_or("(missing)");

  const std::pair<std::string, std::string> spaces[] = {{"a b c", "abc"}, {"abc", "abc"}, {"张 三", "张三"}, {"", ""}};
  for (const auto& [in, out] : spaces) EXPECT_EQ(BMLoadPhone::clearSpace(in), out) << in;

  // The first character of each word is kept, a whole character and not a byte, as "张 三" shows. A
  // doubled space leaves one space in the result, and a trailing one adds nothing.
  const std::pair<std::string, std::string> initials[] = {{"LI SI", "LS"},   {"WANG", "W"},         {"", ""},
                                                          {"ZHANG SAN FENG", "ZSF"}, {"A  B", "A B"}, {"A ", "A"},
                                                          {"张 三", "张三"}};
  for (const auto& [in, out] : initials) EXPECT_EQ(BMLoadPhone::getJPString(in), out) << in;
}

TEST(ChinesePinyin, OnlyChineseCharactersAreSpelledOut) {
  // The separator follows a spelled-out character unless that character ends the text: "李a" gives
  // "LI a", but "a李" gives "aLI". In "王 五" it comes on top of the written space, hence the two
  // spaces in "WANG  WU".
  const std::pair<std::string, std::string> cases[] = {
      {"张三", "ZHANG SAN"}, {"Tom Smith", "Tom Smith"}, {"李a", "LI a"}, {"绿", "LV"},
      {"a李", "aLI"},        {"", ""},                   {"1号", "1HAO"},  {"王 五", "WANG  WU"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(sys::pinyinOfChinese(in, " "), out) << in;
  EXPECT_EQ(sys::pinyinOfChinese("张三", "-"), "ZHANG-SAN");
}

}  // namespace
