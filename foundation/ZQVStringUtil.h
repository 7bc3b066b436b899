#pragma once
#include <memory>
#include <string>

namespace kits {
enum class ComposeResult;
}
namespace sys {
struct Error;
}

// The app-wide text notice and the check that shows a failed request's server message.
class ZQVStringUtil {
 public:
  // A text box on the key window, 150 points below its centre, for 3 s; it takes the window's
  // touches while shown.
  static void showNotice(const std::string& text);
  // Shows the error's server message ("ZQVMsg") as a notice and answers true; answers false and
  // shows nothing when there is no error or no usable message.
  static bool showErrorMsgWithError(const sys::Error* error);

  // The non-zero bytes of the text in 16-bit Unicode (a Latin letter 1, a Chinese character usually 2).
  static int charNumber(const std::string& text);
  // Display texts of investment and loan status codes; an unknown code comes back unchanged.
  static std::string getFinanceInvestRecodeStatus(const std::string& code);
  static std::string getFinanceBorrowOutListStatus(const std::string& code);
  static std::string getFinanceLoanPayRecordStatus(const std::string& code);
  static std::string getFinanceLoanDetailStatus(const std::string& code);

  static constexpr double kNoticeSeconds = 3.0;
  static constexpr double kNoticeYOffset = 150;

  // One instance for the whole process, made on first use. Its texts are a scratch pad that no
  // screen fills in today.
  static std::shared_ptr<ZQVStringUtil> getInstance();
  std::string naviTitle;
  std::string sysVersion;
  std::string mblTag;
  std::string appVersion;
  std::string appFirstRunTime;
  std::string userName;
  std::string userPwd;
  std::string deviceToken;
  std::string userId;
  bool showNavi = false;
};

// Screen hints: a text box on the app window that lets touches through, 150 points below the
// centre (200 on a device named "iPhone5"), for 2 s or the given whole seconds.
void showHint(const std::string& text);
void showHintAfterDelay(const std::string& text, long seconds);
void showHintYOffset(const std::string& text, double yOffset);

// What a screen tells the parent once the system's text-message composer reports: "短信已发送" for
// a sent text, "短信未发送" for one cancelled or failed.
std::string smsResultText(kits::ComposeResult result);
