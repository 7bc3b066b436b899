/*
 * Turns Unicode code points into UTF-8 strings and hands them out in two ways: as a list for the
 * face panel, or one at a time by name. Both ways end in Emoji::emojiWithCode(), the one place
 * where bytes are put together. The list takes its codes and their order from
 * EmoticonTextConverter::faceCodes(), while the named functions carry their codes as literals, so
 * a change to one leaves the other as it was. The two classes lean on each other: Emoji asks
 * EmojiEmoticons for the list, which calls back into Emoji for each face. Neither keeps state, so
 * calls may come in any order.
 */
#include "messaging/Emoji.h"

#include "messaging/EmoticonTextConverter.h"

// Spreads the code's bits over four bytes, three in the first and six in each of the others.
// U+1F600 becomes F0 9F 98 80. The range isn't checked, and four bytes come out whatever is
// passed: a code below U+10000 would give an overlong form that UTF-8 forbids, 0x41 for instance
// F0 80 81 81 instead of the single byte 41.
std::string Emoji::emojiWithCode(char32_t code) {
  // The string gets its full length first because the bytes are then stored by index. One face
  // therefore has a size() of 4, and text cut between these bytes is no longer valid UTF-8.
  std::string text(4, '\0');
  // Bits 18 to 20 go under the marker of a four-byte sequence. They are zero below U+40000, so the
  // first byte of each named face is F0.
  text[0] = static_cast<char>(0xF0 | ((code >> 18) & 0x07));
  // Bits 12 to 17, under the 10xxxxxx marker of a continuation byte. For 0x1F600 the shift leaves
  // 0x1F, giving 9F.
  text[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  // Bits 6 to 11. The mask drops the higher bits already stored: 0x1F600 >> 6 is 0x7D8, of which
  // 0x18 stays, giving 98.
  text[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  // The lowest six bits, the part that differs between neighbouring faces: 80 for U+1F600, 81 for
  // U+1F601.
  text[3] = static_cast<char>(0x80 | (code & 0x3F));
  return text;
}

// Plain forwarding, so both classes give the same faces in the same order.
std::vector<std::string> Emoji::allEmoji() { return EmojiEmoticons::allEmoticons(); }

// Encodes the converter's table afresh on each call and returns the result by value, so a caller
// may change its list without touching anyone else's. A face joins or leaves the panel through
// that table; adding a named function below doesn't put it there.
std::vector<std::string> EmojiEmoticons::allEmoticons() {
  std::vector<std::string> faces;
  // One string per table entry, so the vector doesn't have to grow while it is filled.
  faces.reserve(EmoticonTextConverter::faceCodes().size());
  // Only the code of each entry is used here. Entries are neither sorted nor checked for
  // duplicates, so the position of a face in the list is its position in the table.
  for (const auto& pair : EmoticonTextConverter::faceCodes()) faces.push_back(Emoji::emojiWithCode(pair.code));
  return faces;
}

// From here the codes rise by one per function up to U+1F640, which makes a wrong or repeated
// literal easy to spot. Each call builds a new string.
std::string EmojiEmoticons::grinningFace() { return Emoji::emojiWithCode(0x1F600); }
std::string EmojiEmoticons::grinningFaceWithSmilingEyes() { return Emoji::emojiWithCode(0x1F601); }
std::string EmojiEmoticons::faceWithTearsOfJoy() { return Emoji::emojiWithCode(0x1F602); }
std::string EmojiEmoticons::smilingFaceWithOpenMouth() { return Emoji::emojiWithCode(0x1F603); }
std::string EmojiEmoticons::smilingFaceWithOpenMouthAndSmilingEyes() { return Emoji::emojiWithCode(0x1F604); }
std::string EmojiEmoticons::smilingFaceWithOpenMouthAndColdSweat() { return Emoji::emojiWithCode(0x1F605); }
std::string EmojiEmoticons::smilingFaceWithOpenMouthAndTightlyClosedEyes() { return Emoji::emojiWithCode(0x1F606); }
std::string EmojiEmoticons::smilingFaceWithHalo() { return Emoji::emojiWithCode(0x1F607); }
std::string EmojiEmoticons::smilingFaceWithHorns() { return Emoji::emojiWithCode(0x1F608); }
std::string EmojiEmoticons::winkingFace() { return Emoji::emojiWithCode(0x1F609); }
std::string EmojiEmoticons::smilingFaceWithSmilingEyes() { return Emoji::emojiWithCode(0x1F60A); }
std::string EmojiEmoticons::faceSavouringDeliciousFood() { return Emoji::emojiWithCode(0x1F60B); }
std::string EmojiEmoticons::relievedFace() { return Emoji::emojiWithCode(0x1F60C); }
std::string EmojiEmoticons::smilingFaceWithHeartShapedEyes() { return Emoji::emojiWithCode(0x1F60D); }
std::string EmojiEmoticons::smilingFaceWithSunglasses() { return Emoji::emojiWithCode(0x1F60E); }
std::string EmojiEmoticons::smirkingFace() { return Emoji::emojiWithCode(0x1F60F); }
std::string EmojiEmoticons::neutralFace() { return Emoji::emojiWithCode(0x1F610); }
std::string EmojiEmoticons::expressionlessFace() { return Emoji::emojiWithCode(0x1F611); }
std::string EmojiEmoticons::unamusedFace() { return Emoji::emojiWithCode(0x1F612); }
std::string EmojiEmoticons::faceWithColdSweat() { return Emoji::emojiWithCode(0x1F613); }
std::string EmojiEmoticons::pensiveFace() { return Emoji::emojiWithCode(0x1F614); }
std::string EmojiEmoticons::confusedFace() { return Emoji::emojiWithCode(0x1F615); }
std::string EmojiEmoticons::confoundedFace() { return Emoji::emojiWithCode(0x1F616); }
std::string EmojiEmoticons::kissingFace() { return Emoji::emojiWithCode(0x1F617); }
std::string EmojiEmoticons::faceThrowingAKiss() { return Emoji::emojiWithCode(0x1F618); }
std::string EmojiEmoticons::kissingFaceWithSmilingEyes() { return Emoji::emojiWithCode(0x1F619); }
std::string EmojiEmoticons::kissingFaceWithClosedEyes() { return Emoji::emojiWithCode(0x1F61A); }
std::string EmojiEmoticons::faceWithStuckOutTongue() { return Emoji::emojiWithCode(0x1F61B); }
std::string EmojiEmoticons::faceWithStuckOutTongueAndWinkingEye() { return Emoji::emojiWithCode(0x1F61C); }
std::string EmojiEmoticons::faceWithStuckOutTongueAndTightlyClosedEyes() { return Emoji::emojiWithCode(0x1F61D); }
std::string EmojiEmoticons::disappointedFace() { return Emoji::emojiWithCode(0x1F61E); }
std::string EmojiEmoticons::worriedFace() { return Emoji::emojiWithCode(0x1F61F); }
std::string EmojiEmoticons::angryFace() { return Emoji::emojiWithCode(0x1F620); }
std::string EmojiEmoticons::poutingFace() { return Emoji::emojiWithCode(0x1F621); }
std::string EmojiEmoticons::cryingFace() { return Emoji::emojiWithCode(0x1F622); }
std::string EmojiEmoticons::perseveringFace() { return Emoji::emojiWithCode(0x1F623); }
std::string EmojiEmoticons::faceWithLookOfTriumph() { return Emoji::emojiWithCode(0x1F624); }
std::string EmojiEmoticons::disappointedButRelievedFace() { return Emoji::emojiWithCode(0x1F625); }
std::string EmojiEmoticons::frowningFaceWithOpenMouth() { return Emoji::emojiWithCode(0x1F626); }
std::string EmojiEmoticons::anguishedFace() { return Emoji::emojiWithCode(0x1F627); }
std::string EmojiEmoticons::fearfulFace() { return Emoji::emojiWithCode(0x1F628); }
std::string EmojiEmoticons::wearyFace() { return Emoji::emojiWithCode(0x1F629); }
std::string EmojiEmoticons::sleepyFace() { return Emoji::emojiWithCode(0x1F62A); }
std::string EmojiEmoticons::tiredFace() { return Emoji::emojiWithCode(0x1F62B); }
std::string EmojiEmoticons::grimacingFace() { return Emoji::emojiWithCode(0x1F62C); }
std::string EmojiEmoticons::loudlyCryingFace() { return Emoji::emojiWithCode(0x1F62D); }
std::string EmojiEmoticons::faceWithOpenMouth() { return Emoji::emojiWithCode(0x1F62E); }
std::string EmojiEmoticons::hushedFace() { return Emoji::emojiWithCode(0x1F62F); }
std::string EmojiEmoticons::faceWithOpenMouthAndColdSweat() { return Emoji::emojiWithCode(0x1F630); }
std::string EmojiEmoticons::faceScreamingInFear() { return Emoji::emojiWithCode(0x1F631); }
std::string EmojiEmoticons::astonishedFace() { return Emoji::emojiWithCode(0x1F632); }
std::string EmojiEmoticons::flushedFace() { return Emoji::emojiWithCode(0x1F633); }
std::string EmojiEmoticons::sleepingFace() { return Emoji::emojiWithCode(0x1F634); }
std::string EmojiEmoticons::dizzyFace() { return Emoji::emojiWithCode(0x1F635); }
std::string EmojiEmoticons::faceWithoutMouth() { return Emoji::emojiWithCode(0x1F636); }
std::string EmojiEmoticons::faceWithMedicalMask() { return Emoji::emojiWithCode(0x1F637); }
std::string EmojiEmoticons::grinningCatFaceWithSmilingEyes() { return Emoji::emojiWithCode(0x1F638); }
std::string EmojiEmoticons::catFaceWithTearsOfJoy() { return Emoji::emojiWithCode(0x1F639); }
std::string EmojiEmoticons::smilingCatFaceWithOpenMouth() { return Emoji::emojiWithCode(0x1F63A); }
std::string EmojiEmoticons::smilingCatFaceWithHeartShapedEyes() { return Emoji::emojiWithCode(0x1F63B); }
std::string EmojiEmoticons::catFaceWithWrySmile() { return Emoji::emojiWithCode(0x1F63C); }
std::string EmojiEmoticons::kissingCatFaceWithClosedEyes() { return Emoji::emojiWithCode(0x1F63D); }
std::string EmojiEmoticons::poutingCatFace() { return Emoji::emojiWithCode(0x1F63E); }
// Last code whose third byte is 98: U+1F63F is F0 9F 98 BF.
std::string EmojiEmoticons::cryingCatFace() { return Emoji::emojiWithCode(0x1F63F); }
// The low six bits wrap here, so the third byte steps up: U+1F640 is F0 9F 99 80. Code that
// compares faces by their last byte alone would take this one for U+1F600.
std::string EmojiEmoticons::wearyCatFace() { return Emoji::emojiWithCode(0x1F640); }
// The run jumps from U+1F640 to U+1F645; the four codes between have no function here, so a name's
// position can't be turned into a code by counting from the first one.
std::string EmojiEmoticons::faceWithNoGoodGesture() { return Emoji::emojiWithCode(0x1F645); }
std::string EmojiEmoticons::faceWithOkGesture() { return Emoji::emojiWithCode(0x1F646); }
std::string EmojiEmoticons::personBowingDeeply() { return Emoji::emojiWithCode(0x1F647); }
std::string EmojiEmoticons::seeNoEvilMonkey() { return Emoji::emojiWithCode(0x1F648); }
std::string EmojiEmoticons::hearNoEvilMonkey() { return Emoji::emojiWithCode(0x1F649); }
std::string EmojiEmoticons::speakNoEvilMonkey() { return Emoji::emojiWithCode(0x1F64A); }
std::string EmojiEmoticons::happyPersonRaisingOneHand() { return Emoji::emojiWithCode(0x1F64B); }
std::string EmojiEmoticons::personRaisingBothHandsInCelebration() { return Emoji::emojiWithCode(0x1F64C); }
std::string EmojiEmoticons::personFrowning() { return Emoji::emojiWithCode(0x1F64D); }
std::string EmojiEmoticons::personWithPoutingFace() { return Emoji::emojiWithCode(0x1F64E); }
// U+1F64F, the last code of the emoticons block, encoded as F0 9F 99 8F.
std::string EmojiEmoticons::personWithFoldedHands() { return Emoji::emojiWithCode(0x1F64F); }
