/*
 * Builds the word row in two steps, construction and then createElement(), so callers receive a
 * cell already set up.
 */
#include "readalong/ZQVWordLinkReadTableViewCell.h"

std::shared_ptr<ZQVWordLinkReadTableViewCell> ZQVWordLinkReadTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVWordLinkReadTableViewCell>(style, reuseIdentifier);
  cell->createElement();
  return cell;
}
