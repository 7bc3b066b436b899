/*
 * Builds the pieces that choice lists share: a closing line, a recipient row and a sign-out
 * observer. The first two work on a cell or make one and keep no state.
 */
#include "classes/ChoiceRows.h"

#include "classes/ZQVNoticeSendObjectTableViewCell.h"
#include "foundation/BaseViewController.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

void addLastChoiceRowLine(ui::TableViewCell& cell, double tableWidth) {
  // Starts at 44 - 0.5 = 43.5 and so ends on the row's foot. Each call adds another line, so call
  // it once per cell.
  auto line = std::make_shared<ui::View>(ui::Rect(0, kChoiceRowHeight - 0.5, tableWidth, 0.5));
  line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  cell.addSubview(line);
}

std::shared_ptr<ZQVNoticeSendObjectTableViewCell> recipientChoiceRow(const std::string& text, bool chosen,
                                                                     double height) {
  auto cell = std::make_shared<ZQVNoticeSendObjectTableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setFrame({0, 0, sys::Device::screenWidth(), height});
  cell->topLine()->setHidden(true);
  cell->bottomLine()->setHidden(true);
  cell->contentLabel()->setText(text);
  cell->iv()->setImage(ui::Image::named(chosen ? "nike_choose_image" : "nike_unchoose_image"));
  // The frame is copied, changed and set back; a line at 43 and 1 high would end up from 43.5 to
  // 44.
  ui::Rect line = cell->line()->frame();
  line.origin.y += 0.5;
  line.size.height = 0.5;
  cell->line()->setFrame(line);
  return cell;
}

void closeWaitViewOnSignOut(const std::shared_ptr<BaseViewController>& screen) {
  // The observer's closure holds the screen weakly, so it does not keep it alive.
  std::weak_ptr<BaseViewController> weak = screen;
  sys::NotificationCenter::defaultCenter().addObserver(screen, "HOMESCHOOL_LOGINLOGOUT", [weak](const sys::Notification&) {
    if (auto alive = weak.lock()) alive->closeWaitView();
  });
}
