/*
 * Puts short text boxes on screen and translates codes into display text. Notices and hints share
 * one builder, textBox; they differ in the window they use, in whether touches pass through and in
 * how the offset and time are chosen. An error message passes a check for usable text and then
 * takes the notice path. The status functions each keep a table of their own and share lookup.
 */
#include "foundation/ZQVStringUtil.h"

#include <map>

#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtra.h"
#include "kits/MessageComposer.h"
#include "sys/Error.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace {

// Shows the box at once but sets no end time, so the caller must call hide. Hiding also takes the
// box off its host, so finished boxes don't pile up there.
std::shared_ptr<ui::ProgressHUD> textBox(const std::shared_ptr<ui::View>& host, const std::string& text, double yOffset) {
  auto hud = ui::ProgressHUD::showHUDAddedTo(host, true);
  hud->setMode(ui::ProgressHUDMode::Text);
  hud->setLabelText(text);
  hud->setMargin(10);
  hud->setYOffset(yOffset);
  hud->setRemoveFromSuperViewOnHide(true);
  return hud;
}

// extraOffset is added to the model's base: -50 gives 100, or 150 on "iPhone5". Without an app
// window the hint is dropped.
void hint(const std::string& text, double seconds, double extraOffset) {
  auto window = appDelegateWindow();
  if (!window) return;
  double offset = ZQVCustomExtra::getCurrentModel() == "iPhone5" ? 200 : 150;
  auto hud = textBox(window, text, offset + extraOffset);
  hud->setUserInteractionEnabled(false);
  hud->hide(true, seconds);
}

std::string lookup(const std::map<std::string, std::string>& table, const std::string& code) {
  auto it = table.find(code);
  return it == table.end() ? code : it->second;
}

}  // namespace

void ZQVStringUtil::showNotice(const std::string& text) {
  auto window = ui::Window::keyWindow();
  if (!window) return;
  textBox(window, text, kNoticeYOffset)->hide(true, kNoticeSeconds);
}

bool ZQVStringUtil::showErrorMsgWithError(const sys::Error* error) {
  // Starting from "(null)" lets a missing error, a missing key and a server text of "(null)" fail
  // the same test below.
  std::string message = "(null)";
  if (error) {
    auto it = error->userInfo.find("ZQVMsg");
    if (it != error->userInfo.end()) message = it->second;
  }
  if (message.empty() || message == "(null)") return false;
  showNotice(message);
  return true;
}

int ZQVStringUtil::charNumber(const std::string& text) {
  int count = 0;
  // Counts a 16-bit unit's two bytes separately, so U+4E00 adds 1, as its low byte is zero.
  auto countUnit = [&](unsigned unit) { count += ((unit & 0xFF) != 0) + ((unit >> 8) != 0); };
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    unsigned cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // The size check stops a sequence cut off at the end of the text from reading past it.
    for (int k = 1; k <= extra && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    i += extra + 1;
    // Larger code points count as a surrogate pair: U+1F600 becomes D83D and DE00, which add 2 and
    // 1.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      countUnit(0xD800 + (cp >> 10));
      countUnit(0xDC00 + (cp & 0x3FF));
    } else {
      countUnit(cp);
    }
  }
  return count;
}

std::string ZQVStringUtil::getFinanceInvestRecodeStatus(const std::string& code) {
  static const std::map<std::string, std::string> table = {
      {"DENIED", "已被拒绝"},       {"SUCCESS", "投资成功"}, {"WAIT_REPAYMENT", "等待还款"},
      {"REPAYMENT_ENDED", "还款结束"}, {"OVERDUE", "已逾期"},  {"OVERDUE_SECURITY", "已逾期，平台垫付"}};
  return lookup(table, code);
}

std::string ZQVStringUtil::getFinanceBorrowOutListStatus(const std::string& code) {
  static const std::map<std::string, std::string> table = {
      {"SUCCESS", "投资成功"}, {"WAIT_REPAYMENT", "等待还款"}, {"REPAYMENT_ENDED", "还款结束"}};
  return lookup(table, code);
}

std::string ZQVStringUtil::getFinanceLoanPayRecordStatus(const std::string& code) {
  static const std::map<std::string, std::string> table = {{"FINISH", "已还完"}, {"REPAYMENT", "等待还款"}};
  return lookup(table, code);
}

std::string ZQVStringUtil::getFinanceLoanDetailStatus(const std::string& code) {
  static const std::map<std::string, std::string> table = {{"OVERDUE", "已逾期"}, {"WAIT_LOAN", "正在投标"}};
  return lookup(table, code);
}

void showHint(const std::string& text) { hint(text, 2.0, 0); }
void showHintAfterDelay(const std::string& text, long seconds) { hint(text, double(seconds), 0); }
void showHintYOffset(const std::string& text, double yOffset) { hint(text, 2.0, yOffset); }

std::shared_ptr<ZQVStringUtil> ZQVStringUtil::getInstance() {
  static const auto instance = std::make_shared<ZQVStringUtil>();
  return instance;
}

std::string smsResultText(kits::ComposeResult result) {
  return result == kits::ComposeResult::Sent ? "短信已发送" : "短信未发送";
}
