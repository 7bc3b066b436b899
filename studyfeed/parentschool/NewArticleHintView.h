#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class TableView;
}

// A 30-point strip at the top of an article list: "家长学堂为你推荐了", the count in red with "篇",
// then "文章". It shows for five seconds as the table's header, fades and goes. One showing each.
class NewArticleHintView : public ui::View {
 public:
  NewArticleHintView() = default;
  void showView(const std::string& count);
  void showTime();
  void removeView();

  // Not owned.
  std::shared_ptr<ui::TableView> tabelview() const { return tabelview_.lock(); }
  void setTabelview(const std::shared_ptr<ui::TableView>& table) { tabelview_ = table; }

 private:
  std::weak_ptr<ui::TableView> tabelview_;
  std::shared_ptr<void> timer_;
};
