#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"

#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "sys/Device.h"
#include "ui/TableView.h"

void ZQVSpokenHomeworkDetailsViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  headView_ = ZQVHomeworkDetailsHeadView::initWithFrame({0, 0, sys::Device::screenWidth(), 100}, homeModel_,
                                                        homeworkType_, 0);
  tableview()->setTableHeaderView(headView_);
}

void ZQVSpokenHomeworkDetailsViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("作业详情");
  setNavBarBackItem();
}
