/*
 * Filters out empty text and two spelled-out forms of null.
 */
#include "foundation/ZQVObjectUtil.h"

bool ZQVObjectUtil::isValidString(std::string_view text) {
  return !text.empty() && text != "null" && text != "(null)";
}
