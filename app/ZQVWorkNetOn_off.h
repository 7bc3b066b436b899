#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

// The service's switch dictionary ("/00/13"): which event and sign-up pictures the welcome screen
// may offer ("homeLink_1", "homeLink_2", "homeLink_baoming"). One shared instance keeps the last
// answer.
class ZQVWorkNetOn_off : public std::enable_shared_from_this<ZQVWorkNetOn_off> {
 public:
  static std::shared_ptr<ZQVWorkNetOn_off> sharedWorkNetOn_off();

  ZQVWorkNetOn_off();
  ~ZQVWorkNetOn_off();

  // The last answer's "data" (an empty dictionary until one arrives).
  const sys::Json& onoffDic() const;
  // Asks the service again; `done` runs on the main loop after a success, which replaces onoffDic.
  // A failure keeps the dictionary and calls nothing.
  void requestOnOff(std::function<void()> done = {});
  // Whether a switch of the dictionary is on ("1" or 1).
  bool isOn(const std::string& key) const;

 private:
  std::unique_ptr<sys::Json> onoffDic_;
};
