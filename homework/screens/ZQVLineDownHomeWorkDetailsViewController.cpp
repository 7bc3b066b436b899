#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"

#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "sys/Device.h"
#include "ui/TableView.h"

void ZQVLineDownHomeWorkDetailsViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  headView_ = ZQVHomeworkDetailsHeadView::initWithFrame({0, 0, sys::Device::screenWidth(), 100}, homeModel_, homeworkType_);
  tableview()->setTableHeaderView(headView_);
}

void ZQVLineDownHomeWorkDetailsViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("作业详情");
  setNavBarBackItem();
}
