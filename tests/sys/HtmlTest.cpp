/*
 * Checks sys::htmlEscape, which turns markup characters into entities, and sys::cleanHtml, which
 * keeps harmless markup and drops what could run or embed something. Each cleaning case compares
 * the whole output, so changes in quoting show too.
 */
#include <gtest/gtest.h>

#include "sys/Html.h"

TEST(HtmlTest, EscapesTheFiveCharacters) {
  EXPECT_EQ(sys::htmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
  EXPECT_EQ(sys::htmlEscape("通知"), "通知");
}

TEST(HtmlTest, CleanUpKeepsTextAndPlainMarkup) {
  // Script, iframe and object go with their content, while an unknown tag such as blink loses only
  // its tags. A refused attribute is dropped and its element stays. Scheme checks ignore case,
  // leading spaces and embedded tabs.
  struct Case {
    const char* html;
    const char* clean;
  } const cases[] = {
      {"<p style=\"color:red\">你好&nbsp;<b>家长</b></p>", "<p style=\"color:red\">你好&nbsp;<b>家长</b></p>"},
      {"<img src=\"http://a/p.png\" width=600>", "<img src=\"http://a/p.png\" width=\"600\">"},
      {"a<script>alert(1)</script>b", "ab"},
      {"a<SCRIPT type=x>alert('</p>')</SCRIPT >b", "ab"},
      {"<iframe src=\"http://x\"></iframe>c", "c"},
      {"<object data=x><param></object>d", "d"},
      {"<img src=x onerror=\"alert(1)\">", "<img src=\"x\">"},
      {"<a href=\"javascript:alert(1)\">go</a>", "<a>go</a>"},
      {"<a href=\" JaVa\tScript:alert(1)\">go</a>", "<a>go</a>"},
      {"<a href=\"http://ok\" onclick=\"x()\">go</a>", "<a href=\"http://ok\">go</a>"},
      {"<img src=\"data:text/html;base64,AAAA\">", "<img>"},
      {"<img src=\"data:image/png;base64,AAAA\">", "<img src=\"data:image/png;base64,AAAA\">"},
      {"<blink>x</blink><!-- hidden -->", "x"},
      {"1 < 2 > 0", "1 &lt; 2 &gt; 0"},
      {"<script>never closed", ""},
      {"<div title='a\"b'>t</div>", "<div title=\"a&quot;b\">t</div>"},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::cleanHtml(c.html), c.clean) << c.html;
}
