#pragma once
#include <functional>
#include <string>

// The headless walk through the learning tab and the English section on the demo service: the five
// cards (english-tab.png), the section for the second child with its unit cards (english-units.png),
// the textbook choice (english-textbooks.png), a claimed treasure box (english-treasure.png),
// intensify practice (english-intensify.png), the ranking and its rules (english-ranking.png,
// english-rules.png), the leave question (english-leave.png), and a web product's page and scanner
// (english-product.png, english-scanner.png). `runFor` and `shoot` as for the other walks; false
// when a picture could not be written.
bool englishWalk(const std::function<void(double seconds)>& runFor,
                 const std::function<bool(const std::string& name)>& shoot);
