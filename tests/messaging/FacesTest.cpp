/*
 * Pins the mapping between chat faces and their text codes in both directions, the UTF-8 encoding
 * of single emoji, and the layout and key events of the face panel. One table of pairs serves the
 * converter and the panel tests alike, and both look entries up by position, so its order counts
 * as much as its content.
 */
#include <gtest/gtest.h>

#include "messaging/Emoji.h"
#include "messaging/EmoticonTextConverter.h"
#include "messaging/IMFaceView.h"
#include "support/ui/UiEnvironment.h"
#include "ui/Button.h"

namespace {

// The panel's faces with their codes, written out independently of the converter's own table.
struct Pair {
  const char* face;
  const char* code;
};
// Entry i is expected at place i of allEmoticons() and on the panel key with tag i. Counting from
// 0, 💋 is entry 31, which the panel test taps by that number.
constexpr Pair kPairs[] = {
    {"😊", "[):]"}, {"😃", "[:D]"},  {"😉", "[;)]"},  {"😮", "[:-o]"}, {"😋", "[:p]"},  {"😎", "[(H)]"}, {"😡", "[:@]"},
    {"😖", "[:s]"}, {"😳", "[:$]"},  {"😞", "[:(]"},  {"😭", "[:'(]"}, {"😐", "[:|]"},  {"😇", "[(a)]"}, {"😬", "[8o|]"},
    {"😆", "[8-|]"}, {"😱", "[+o(]"}, {"🎅", "[<o)]"}, {"😴", "[|-)]"}, {"😕", "[*-)]"}, {"😷", "[:-#]"}, {"😯", "[:-*]"},
    {"😏", "[^o)]"}, {"😑", "[8-)]"}, {"💖", "[(|)]"}, {"💔", "[(u)]"}, {"🌙", "[(S)]"}, {"🌟", "[(*)]"}, {"🌞", "[(#)]"},
    {"🌈", "[(R)]"}, {"😍", "[({)]"}, {"😚", "[(})]"}, {"💋", "[(k)]"}, {"🌹", "[(F)]"}, {"🍂", "[(W)]"}, {"👍", "[(D)]"},
};

TEST(Faces, EveryPairConvertsBothWaysInPanelOrder) {
  const auto faces = EmojiEmoticons::allEmoticons();
  // Asserting equal sizes first keeps the index below inside both lists.
  ASSERT_EQ(faces.size(), std::size(kPairs));
  for (std::size_t i = 0; i < std::size(kPairs); ++i) {
    const auto& p = kPairs[i];
    EXPECT_EQ(faces[i], p.face) << i;
    EXPECT_EQ(EmoticonTextConverter::convertToCommonEmoticons(std::string("好") + p.face + "!"),
              std::string("好") + p.code + "!")
        << p.code;
    // The code appears twice in a row to show that each occurrence is replaced, not just the
    // first.
    EXPECT_EQ(EmoticonTextConverter::convertToSystemEmoticons(std::string(p.code) + p.code),
              std::string(p.face) + p.face)
        << p.code;
  }
}

TEST(Faces, TextsOutsideTheTableStayAsTheyAre) {
  // Near misses as well as plain text: an emoji that has no code, codes without their closing
  // bracket, an empty string and bare brackets.
  struct Case {
    const char* text;
  } cases[] = {{"明天见"}, {"😀 grinning is not a chat face"}, {"[xx] [:D [(k"}, {""}, {"[[]]"}};
  for (const auto& c : cases) {
    EXPECT_EQ(EmoticonTextConverter::convertToCommonEmoticons(c.text), c.text);
    EXPECT_EQ(EmoticonTextConverter::convertToSystemEmoticons(c.text), c.text);
  }
  // A code typed by hand shows as its face.
  EXPECT_EQ(EmoticonTextConverter::convertToSystemEmoticons("[(k)]"), "💋");
}

TEST(Faces, EmojiWithCodeWritesFourUtf8Bytes) {
  EXPECT_EQ(Emoji::emojiWithCode(0x1F600), "😀");
  // 0x10000 is the smallest code point that needs four bytes. Its top three bits are 0, giving F0;
  // the next six are 0x10, giving 90; the remaining twelve are 0, giving 80 80.
  EXPECT_EQ(Emoji::emojiWithCode(0x10000), "\xF0\x90\x80\x80");
  EXPECT_EQ(Emoji::allEmoji(), EmojiEmoticons::allEmoticons());
  // The emoticons block by name.
  EXPECT_EQ(EmojiEmoticons::grinningFace(), "😀");
  EXPECT_EQ(EmojiEmoticons::faceWithTearsOfJoy(), "😂");
  EXPECT_EQ(EmojiEmoticons::personWithFoldedHands(), "🙏");
}

// Both callbacks write into one list, so a test can check the order across them. For a delete the
// face argument is ignored.
class FaceDelegate : public IMFaceDelegate {
 public:
  void selectedFacialView(const std::string& face, bool isDelete) override {
    events.push_back(isDelete ? "delete" : face);
  }
  void sendFace() override { events.push_back("send"); }
  std::vector<std::string> events;
};

TEST(Faces, PanelGridHas35KeysThenSendAndDeleteInTheLastCells) {
  test::UiEnvironment env;
  auto panel = IMFaceView::create({0, 46, 320, 200});
  auto delegate = std::make_shared<FaceDelegate>();
  panel->setDelegate(delegate);
  const auto& grid = panel->facialView();
  EXPECT_EQ(grid->frame(), (ui::Rect{5, 5, 310, 190}));
  // The grid is 310 by 190, split into 8 columns and 5 rows, so a cell measures 38.75 by 38. Key
  // 31 sits in column 31 % 8 = 7 and row 31 / 8 = 3.
  const double cw = 310.0 / 8, ch = 190.0 / 5;

  int faceKeys = 0;
  for (const auto& v : grid->subviews()) {
    auto key = std::dynamic_pointer_cast<ui::Button>(v);
    ASSERT_TRUE(key);
    if (key->currentTitle() != "发送" && key->tag() < 35) {
      ++faceKeys;
      const long i = key->tag();
      EXPECT_EQ(key->frame(), (ui::Rect{(i % 8) * cw, static_cast<double>(i / 8) * ch, cw, ch})) << i;
      EXPECT_EQ(key->currentTitle(), kPairs[i].face);
    }
  }
  EXPECT_EQ(faceKeys, 35);
  auto remove = std::dynamic_pointer_cast<ui::Button>(grid->viewWithTag(FacialView::kDeleteTag));
  ASSERT_TRUE(remove);
  EXPECT_EQ(remove->frame(), (ui::Rect{7 * cw, 4 * ch, cw, ch}));
  std::shared_ptr<ui::Button> send;
  for (const auto& v : grid->subviews()) {
    auto b = std::dynamic_pointer_cast<ui::Button>(v);
    if (b && b->currentTitle() == "发送") send = b;
  }
  ASSERT_TRUE(send);
  // The send key starts 10 points further left than its cell and is 5 points shorter at top and
  // bottom: x 222.5, y 157, 48.75 by 28. Its right edge at 271.25 still meets the delete key.
  EXPECT_EQ(send->frame(), (ui::Rect{6 * cw - 10, 4 * ch + 5, cw + 10, ch - 10}));

  std::dynamic_pointer_cast<ui::Button>(grid->viewWithTag(31))->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  remove->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  send->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"💋", "delete", "send"}));
  EXPECT_TRUE(panel->stringIsFace("💋"));
  EXPECT_FALSE(panel->stringIsFace("😀"));
  EXPECT_FALSE(panel->stringIsFace("[(k)]"));
}

}  // namespace
