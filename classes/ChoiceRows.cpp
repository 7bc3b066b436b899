#include "classes/ChoiceRows.h"

#include "foundation/BaseViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/TableViewCell.h"

void addLastChoiceRowLine(ui::TableViewCell& cell, double tableWidth) {
  auto line = std::make_shared<ui::View>(ui::Rect(0, kChoiceRowHeight - 0.5, tableWidth, 0.5));
  line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  cell.addSubview(line);
}

void closeWaitViewOnSignOut(const std::shared_ptr<BaseViewController>& screen) {
  std::weak_ptr<BaseViewController> weak = screen;
  sys::NotificationCenter::defaultCenter().addObserver(screen, "HOMESCHOOL_LOGINLOGOUT", [weak](const sys::Notification&) {
    if (auto alive = weak.lock()) alive->closeWaitView();
  });
}
