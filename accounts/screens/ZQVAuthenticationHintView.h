#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
class WebView;
}  // namespace ui

// A card over the whole window that explains a refusal by the service and offers a call to the
// customer-service number. Each kind puts itself on the app window; the close button removes it.
class ZQVAuthenticationHintView : public ui::View {
 public:
  // "登录失败": the mobile number is disabled. `closeBlock` runs when the card is closed.
  static std::shared_ptr<ZQVAuthenticationHintView> loginStatusEnableDisable(std::function<void()> closeBlock);
  // A teacher not yet certified tries to join a school's class.
  static std::shared_ptr<ZQVAuthenticationHintView> addClassView(std::function<void()> closeBlock);
  // A teacher not yet certified opens the school's address book.
  static std::shared_ptr<ZQVAuthenticationHintView> communicationView();

  ZQVAuthenticationHintView();

  // Builds the card from the four texts and adds the view to the app window.
  void showView();
  // Hands "tel:" and the customer-service number to the dialler; the card stays.
  void telClick();
  // Runs the close closure, then removes the card.
  void onClickClose();

  std::function<void()> closeBlock;
  std::string titleStr;
  std::string content1Str;
  std::string content2Str;
  std::string content3Str;

  const std::shared_ptr<ui::View>& container() const { return container_; }
  const std::shared_ptr<ui::View>& card() const { return card_; }
  const std::shared_ptr<ui::View>& band() const { return band_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& content1Label() const { return content1Label_; }
  const std::shared_ptr<ui::Label>& content2Label() const { return content2Label_; }
  const std::shared_ptr<ui::Label>& content3Label() const { return content3Label_; }
  const std::shared_ptr<ui::Button>& telButton() const { return telButton_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::WebView>& callWebView() const { return callWebView_; }
  const char* className() const override { return "ZQVAuthenticationHintView"; }

 private:
  static std::shared_ptr<ZQVAuthenticationHintView> make(std::string title, std::string line1, std::string line2,
                                                         std::string line3, std::function<void()> closeBlock);

  std::shared_ptr<ui::View> container_;
  std::shared_ptr<ui::View> card_;
  std::shared_ptr<ui::View> band_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> content1Label_;
  std::shared_ptr<ui::Label> content2Label_;
  std::shared_ptr<ui::Label> content3Label_;
  std::shared_ptr<ui::Button> telButton_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::WebView> callWebView_;
};
