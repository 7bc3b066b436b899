/*
 * Offers chat faces as ready UTF-8 strings, so callers can put them into message text without
 * handling code points. Emoji encodes any single code and passes on the panel's list;
 * EmojiEmoticons builds that list and also gives fixed faces by name. Everything is static and
 * returns a new string or vector, so no object is needed and the caller owns what it gets.
 */
#pragma once
#include <string>
#include <vector>

// Faces as texts: each face is one code point above U+FFFF, written as its four UTF-8 bytes.
class Emoji {
 public:
  // The one-character text of `code` (U+10000 to U+3FFFF).
  static std::string emojiWithCode(char32_t code);
  // The chat's faces in panel order (a new list each call).
  static std::vector<std::string> allEmoji();
};

// The chat's face set, and the faces of the emoticons block by name.
class EmojiEmoticons {
 public:
  // The 35 faces of the face panel, in panel order.
  static std::vector<std::string> allEmoticons();

  // The named faces follow the order of their code points, from U+1F600 here to U+1F64F at the
  // end, with a gap after U+1F640. They are independent of the panel: a name here doesn't mean
  // that allEmoticons() contains the face.
  static std::string grinningFace();
  static std::string grinningFaceWithSmilingEyes();
  static std::string faceWithTearsOfJoy();
  static std::string smilingFaceWithOpenMouth();
  static std::string smilingFaceWithOpenMouthAndSmilingEyes();
  static std::string smilingFaceWithOpenMouthAndColdSweat();
  static std::string smilingFaceWithOpenMouthAndTightlyClosedEyes();
  static std::string smilingFaceWithHalo();
  static std::string smilingFaceWithHorns();
  static std::string winkingFace();
  static std::string smilingFaceWithSmilingEyes();
  static std::string faceSavouringDeliciousFood();
  static std::string relievedFace();
  static std::string smilingFaceWithHeartShapedEyes();
  static std::string smilingFaceWithSunglasses();
  static std::string smirkingFace();
  static std::string neutralFace();
  static std::string expressionlessFace();
  static std::string unamusedFace();
  static std::string faceWithColdSweat();
  static std::string pensiveFace();
  static std::string confusedFace();
  static std::string confoundedFace();
  static std::string kissingFace();
  static std::string faceThrowingAKiss();
  static std::string kissingFaceWithSmilingEyes();
  static std::string kissingFaceWithClosedEyes();
  static std::string faceWithStuckOutTongue();
  static std::string faceWithStuckOutTongueAndWinkingEye();
  static std::string faceWithStuckOutTongueAndTightlyClosedEyes();
  static std::string disappointedFace();
  static std::string worriedFace();
  static std::string angryFace();
  // Easily mixed up with angryFace(): this is U+1F621, the angry one U+1F620.
  static std::string poutingFace();
  static std::string cryingFace();
  static std::string perseveringFace();
  static std::string faceWithLookOfTriumph();
  static std::string disappointedButRelievedFace();
  static std::string frowningFaceWithOpenMouth();
  static std::string anguishedFace();
  static std::string fearfulFace();
  static std::string wearyFace();
  // U+1F62A, not to be confused with sleepingFace(), which is U+1F634.
  static std::string sleepyFace();
  static std::string tiredFace();
  static std::string grimacingFace();
  static std::string loudlyCryingFace();
  static std::string faceWithOpenMouth();
  static std::string hushedFace();
  static std::string faceWithOpenMouthAndColdSweat();
  static std::string faceScreamingInFear();
  static std::string astonishedFace();
  static std::string flushedFace();
  static std::string sleepingFace();
  static std::string dizzyFace();
  static std::string faceWithoutMouth();
  static std::string faceWithMedicalMask();
  // Cat faces start here at U+1F638 and run to wearyCatFace() at U+1F640. Several share their
  // expression with a plain face above, but each is a code of its own.
  static std::string grinningCatFaceWithSmilingEyes();
  static std::string catFaceWithTearsOfJoy();
  static std::string smilingCatFaceWithOpenMouth();
  static std::string smilingCatFaceWithHeartShapedEyes();
  static std::string catFaceWithWrySmile();
  static std::string kissingCatFaceWithClosedEyes();
  static std::string poutingCatFace();
  static std::string cryingCatFace();
  static std::string wearyCatFace();
  // Gestures, people and the three monkeys, from U+1F645 on.
  static std::string faceWithNoGoodGesture();
  static std::string faceWithOkGesture();
  static std::string personBowingDeeply();
  static std::string seeNoEvilMonkey();
  static std::string hearNoEvilMonkey();
  static std::string speakNoEvilMonkey();
  static std::string happyPersonRaisingOneHand();
  static std::string personRaisingBothHandsInCelebration();
  static std::string personFrowning();
  // A person, U+1F64E; the bare face is poutingFace() and the cat poutingCatFace().
  static std::string personWithPoutingFace();
  static std::string personWithFoldedHands();
};
