/*
 * Builds the demo screens and the navigation around them. The table in all() drives the index: a
 * SampleList given a callback shows a row for an entry, a tap hands that entry's name to
 * makeSample(), and the screen that comes back is pushed. Apart from "list", a known name picks a
 * build function, which SampleScreen keeps and runs once its view has loaded. Callbacks that reach
 * back to a screen, a prompt or the navigation controller hold it weakly, since that object holds,
 * directly or through its views, the callback itself.
 */
#include "FoundationSamples.h"

#include <functional>

#include "foundation/BaseTableViewCell.h"
#include "foundation/BaseTableViewController.h"
#include "foundation/HeadView.h"
#include "foundation/SmallViews.h"
#include "foundation/ZQVImageAlertView.h"
#include "foundation/ZQVNODataErrView.h"
#include "foundation/ZQVTabsView.h"
#include "foundation/ZQVThumbnailViews.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "foundation/MessageLayout.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/MainLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace samples {
namespace {

const ui::Color kGreen = ui::Color::rgb256(99, 163, 9);

// A screen that follows the base's contract and fills its view with `build`.
class SampleScreen : public BaseViewController {
 public:
  SampleScreen(std::string title, std::string subTitle, std::function<void(SampleScreen&)> build)
      : title_(std::move(title)), sub_(std::move(subTitle)), build_(std::move(build)) {}
  void viewDidLoad() override {
    // The base loads first, as `build_` adds to the view and takes its width for the frames, once.
    BaseViewController::viewDidLoad();
    if (build_) build_(*this);
  }
  void viewWillAppear(bool animated) override {
    BaseViewController::viewWillAppear(animated);
    setNavBarWithTitle(title_, sub_);
    setNavBarBackItem();
    setNavBarRightItemWithTitle("完成");
  }

 private:
  std::string title_, sub_;
  std::function<void(SampleScreen&)> build_;
};

// A paged list whose pages arrive 1 s after each pull.
class SampleList : public BaseTableViewController {
 public:
  // With `open` this is the index of samples, without it a demo list of notices. The same test on
  // `open_` picks the first row count, the titles and the back button, and nothing changes it
  // later.
  explicit SampleList(std::function<void(const std::string&)> open = nullptr) : open_(std::move(open)) {}
  void viewDidLoad() override {
    BaseTableViewController::viewDidLoad();
    tableviewShow();
    createHeaderView();
    // The count goes in before reloadData(), so the table finds it when it asks. The index starts
    // marked as fully loaded, the notices with more to come.
    rows_ = open_ ? int(all().size()) : 15;
    tableview()->reloadData();
    setAllLoad(open_ != nullptr);
    testFinishedLoadData();
  }
  void viewWillAppear(bool animated) override {
    BaseTableViewController::viewWillAppear(animated);
    setNavBarWithTitle(open_ ? "组件示例" : "通知列表");
    if (!open_) setNavBarBackItem();
  }
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return rows_; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    // The cast gives null when no cell waits for reuse and also when the cell is of another type;
    // either way a new one is made. A reused cell may carry another row's text and path, so both
    // are set on every call.
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier("ContactListCell"));
    if (!cell) cell = BaseTableViewCell::create(ui::TableViewCellStyle::Default, "ContactListCell");
    cell->textLabel()->setText(open_ ? all()[std::size_t(path.row)].title : "第 " + std::to_string(path.row + 1) + " 条通知");
    cell->setIndexPath(path);
    return cell;
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50.0; }
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    BaseTableViewController::tableViewDidSelectRowAtIndexPath(table, path);
    if (open_) open_(all()[std::size_t(path.row)].name);
  }
  void refreshLoad() override { later(15); }
  // The total is fixed at the pull, not when the page arrives: with 15 rows shown it asks for 25
  // in all.
  void refreshLoadMoreLoad() override { later(rows_ + 10); }

 private:
  void later(int rows) {
    std::weak_ptr<SampleList> weak = self<SampleList>();
    sys::MainLoop::shared().postDelayed(1.0, [weak, rows] {
      auto list = weak.lock();
      if (!list) return;
      list->rows_ = rows;
      list->tableview()->reloadData();
      // Loading more goes 15, 25, 35, 45, and 45 is the first total to reach 40, so the third pull
      // ends the paging. A refresh back to 15 opens it again.
      list->setAllLoad(rows >= 40);
      list->testFinishedLoadData();
    });
  }
  std::function<void(const std::string&)> open_;
  int rows_ = 0;
};

void addAll(BaseViewController& screen, std::initializer_list<std::shared_ptr<ui::View>> views) {
  for (auto& v : views) screen.view()->addSubview(v);
}

void buildEmpty(SampleScreen& s) {
  // The screen holds the view that keeps this callback, so a strong pointer here would keep both
  // alive for good.
  s.view()->addSubview(ZQVNODataErrView::classNoDataErrViewBolck([weak = std::weak_ptr<SampleScreen>(s.self<SampleScreen>())] {
    if (auto screen = weak.lock()) screen->popView("加入班级");
  }));
}

void buildTabs(SampleScreen& s) {
  // The three strips are stacked by hand, at 0 to 44, 60 to 100 and 120 to 150, so a taller one
  // needs those below it moved.
  auto slide = std::make_shared<ZQVTabsSlideView>(ui::Rect(0, 0, s.view()->frame().width(), 44));
  slide->createTabs({"作业通知", "班级通知", "学校通知", "活动", "其他"});
  slide->exchangeItemTitle("班级通知", 120);
  slide->exchangeItemTitle("学校通知", 5);
  auto tabs = std::make_shared<ZQVTabsView>(ui::Rect(0, 60, s.view()->frame().width(), 40));
  tabs->createTabs({"未完成", "已完成"}, std::vector<std::string>{"(2)", "(10)"});
  auto segments = ZQVSegmentedControl::initWithFrame({80, 120, 215, 30}, {std::string("单词"), std::string("句子")});
  segments->setSelectedIndex(0);
  addAll(s, {slide, tabs, segments});
}

void buildForms(SampleScreen& s) {
  auto name = ZQVTitleAndContentView::initWithFrame({0, 20, 0, 0}, 3);
  name->titleLabel()->setText("姓名");
  name->contentField()->setPlaceholder("请输入孩子姓名");
  auto relation = ZQVTitleAndContentView::initWithFrame({0, 80, 0, 0}, 2);
  relation->titleLabel()->setText("关系");
  relation->contentField()->setText("爸爸");
  auto line = std::make_shared<ZQVDashedLine>(ui::Rect(0, 150, s.view()->frame().width(), 20));
  line->setBackgroundColor(ui::Color::white());
  auto link = std::make_shared<HyperlinksButton>(ui::Rect(20, 190, 120, 30));
  link->setTitle("查看详情");
  link->setTitleColor(kGreen);
  link->setColor(kGreen);
  addAll(s, {name, relation, line, link});
}

void buildAvatars(SampleScreen& s) {
  auto single = std::make_shared<HeadView>(ui::Rect(20, 20, 50, 50));
  single->setDefaultHeadImage(ui::Image::named("chat_head_image"));
  single->reloadHeads({""});
  auto group = std::make_shared<HeadView>(ui::Rect(90, 20, 50, 50));
  group->setBackgroundColor(ui::Color::rgb256(220, 220, 220));
  group->setDefaultHeadImage(ui::Image::named("chat_head_image"));
  group->reloadHeads({"", "", "", ""});
  auto grid = ZQVThumbnailViews::initWithFrame({0, 100, s.view()->frame().width(), 0}, 5);
  grid->isAddImage = true;
  grid->isDeleteIcon = true;
  grid->totalCount = 3;
  // An entry is either a picture or a string, and the tag says which to build. Flags, count and
  // entries are in place before the reload call.
  grid->imageArr.emplace_back(std::in_place_type<ui::ImagePtr>, ui::Image::withColor(ui::Color::rgb256(80, 140, 220), {60, 60}));
  grid->imageArr.emplace_back(std::in_place_type<std::string>, "zy_mr");
  grid->reLoadTumbnailViews();
  addAll(s, {single, group, grid});
}

void buildPrompt(SampleScreen& s) {
  auto open = std::make_shared<ui::Button>(ui::Rect(20, 20, 120, 40));
  open->setTitle("下载失败提示");
  open->setTitleColor(kGreen);
  // `show` captures nothing, so the copy in the button's action outlives this function. It is also
  // called at the end, which puts the prompt up as soon as the screen loads.
  auto show = [] {
    auto prompt = ZQVImageAlertView::create();
    prompt->imageName = "data_err_image1";
    prompt->titleAtts = ui::AttributedString("下载失败", ui::Font::systemFont(18));
    prompt->contentAtts = ui::AttributedString("网络不给力，请稍后再试", ui::Font::systemFont(13), ui::Color::gray());
    auto retry = std::make_shared<ui::Button>();
    retry->setTitle("重试");
    retry->setBackgroundColor(kGreen);
    prompt->buttons = {retry};
    prompt->showView();
    std::weak_ptr<ZQVImageAlertView> weak = prompt;
    // The prompt stores this callback, so a strong pointer to itself would keep it from being
    // freed. Index 0 leaves the prompt up.
    prompt->buttonClick = [weak](long index) {
      if (auto p = weak.lock(); p && index != 0) p->removeFromSuperview();
    };
  };
  open->addAction([show](ui::Control&) { show(); }, ui::ControlEvent::TouchUpInside);
  s.view()->addSubview(open);
  show();
}

}  // namespace

// The order here is the order of rows in the index. A new sample needs both an entry and a branch
// in makeSample() under the same name; without the branch its row opens nothing.
const std::vector<Sample>& all() {
  static const std::vector<Sample> samples = {
      {"base", "页面基础"}, {"list", "下拉刷新列表"}, {"empty", "空状态"},     {"prompt", "图片提示框"},
      {"tabs", "标签栏"},   {"forms", "表单行"},       {"avatars", "头像与图片"}};
  return samples;
}

std::shared_ptr<ui::ViewController> makeSample(const std::string& name) {
  if (name == "list") return std::make_shared<SampleList>();
  std::function<void(SampleScreen&)> build;
  std::string sub;
  if (name == "base") {
    sub = "三年二班";
    build = [](SampleScreen& s) { s.addNoContentView("暂无通知"); };
  } else if (name == "empty") build = buildEmpty;
  else if (name == "prompt") build = buildPrompt;
  else if (name == "tabs") build = buildTabs;
  else if (name == "forms") build = buildForms;
  else if (name == "avatars") build = buildAvatars;
  else return nullptr;
  std::string title;
  for (auto& sample : all())
    if (sample.name == name) title = sample.title;
  return std::make_shared<SampleScreen>(title, sub, build);
}

std::shared_ptr<ui::NavigationController> makeNavigation(std::shared_ptr<ui::ViewController> root) {
  auto nav = std::make_shared<ui::NavigationController>();
  if (!root) {
    std::weak_ptr<ui::NavigationController> weak = nav;
    // The navigation controller is about to hold this list, and with it the callback, hence the
    // weak pointer.
    root = std::make_shared<SampleList>([weak](const std::string& name) {
      if (auto n = weak.lock())
        if (auto screen = makeSample(name)) n->pushViewController(screen, true);
    });
  }
  nav->setViewControllers({root});
  // The app's green bar.
  nav->navigationBar()->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(themeGreen(), {1, 1}));
  nav->navigationBar()->setTranslucent(false);
  return nav;
}

}  // namespace samples
