/*
 * Builds a sentence row and calls createElement() after construction, when the virtual alignment
 * can be answered.
 */
#include "readalong/ZQVSentenceLinkReadUITableViewCell.h"

std::shared_ptr<ZQVSentenceLinkReadUITableViewCell> ZQVSentenceLinkReadUITableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVSentenceLinkReadUITableViewCell>(style, reuseIdentifier);
  cell->createElement();
  return cell;
}
