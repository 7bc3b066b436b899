#pragma once
#include <span>
#include <string>

// Faces travel in chat texts as short bracket codes ("[:D]"); this turns them back and forth.
// Every code starts with "[" and ends with "]" with no bracket inside, so no code is part of
// another and the order of replacement never changes a result.
class EmoticonTextConverter {
 public:
  struct FaceCode {
    char32_t code;     // the face's code point
    const char* text;  // its bracket code
  };
  // The 35 faces of the chat with their codes, in panel order.
  static std::span<const FaceCode> faceCodes();

  // Faces to their codes, before a text is sent.
  static std::string convertToCommonEmoticons(const std::string& text);
  // Codes to their faces, wherever a message text is shown.
  static std::string convertToSystemEmoticons(const std::string& text);
};
