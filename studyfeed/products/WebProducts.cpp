/*
 * Builds one record per learning product and returns it by value, so the product pages take their
 * texts, colours and scan values from one place.
 */
#include "studyfeed/products/WebProducts.h"

namespace webproducts {

WebProduct skybridge() {
  // The values fill the struct by position, so their order must follow its fields: here 5040
  // becomes productNumber and 90 becomes scanPageType.
  return {"1", 5040, "星桥讲堂", "banner_skybridge", ui::Color::rgb256(252, 130, 121), ui::Color::rgb256(254, 230, 228),
          "学习内容同步教材，培养孩子的自主学习能力", 90, "1"};
}
WebProduct verbo() {
  return {"2", 5013, "我是词骁", "banner_lexigo", ui::Color::rgb256(61, 203, 159), ui::Color::rgb256(216, 245, 236),
          "专业口语评测工具，帮助您的孩子纠正英语发音", 91, "2"};
}
WebProduct numbrook() {
  return {"3", 5009, "数溪", "banner_numbrook", ui::Color::rgb256(157, 137, 241), ui::Color::rgb256(235, 231, 252),
          "具有挑战性的数学计算练习，数感培养的好帮手", 92, "3"};
}
WebProduct probeworks() {
  return {"4", 5012, "探微坊", "banner_probeworks", ui::Color::rgb256(74, 144, 226), ui::Color::rgb256(219, 233, 249),
          "创造虚拟实验环境，培养孩子的观察探索能力", 93, "4"};
}
WebProduct storyGala() {
  return {"5", 5080, "绘话Gala", "banner_story_gala", ui::Color::rgb256(245, 166, 35), ui::Color::rgb256(253, 237, 211),
          "给孩子提供真实的英语对话环境", 94, "5"};
}

}  // namespace webproducts
