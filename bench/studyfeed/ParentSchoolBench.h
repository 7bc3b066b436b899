#pragma once

namespace test {
class UiEnvironment;
}

// The parents' school: scrolling an article list of 1,000 against 20, finding a favourite among
// 10,000 against 100, and reading a page's text element by element for 10,000 elements against 100.
void parentSchoolBench(test::UiEnvironment& env);
