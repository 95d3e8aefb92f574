/*
 * Builds the column lists the card views are made with: header, width in pixels, alignment and,
 * for headers of one letter, a tool tip.
 */
#include "app/views/CardColumns.h"

namespace vandri::app {

std::vector<CardColumn> BoxColumns(const char* caption) {
  return {{caption, 50}, {"卡片", 90}, {"卡片类型", 90}};
}

std::vector<CardColumn> StoveColumns() {
  // The fifth entry, at index 4, is the time-left column that kStoveTimeLeftColumn names.
  return {{"", 40},
          {"卡片", 80},
          {"卡片类型", 100},
          {"炼卡结束时间", 130, Qt::AlignCenter},
          {"剩余时间", 60, Qt::AlignCenter},
          {"位置", 100, Qt::AlignRight | Qt::AlignVCenter}};
}

std::vector<CardColumn> MarketColumns() {
  return {{"商店", 50}, {"卡片", 90}, {"卡片类型", 90}};
}

std::vector<CardColumn> ProgressColumns() {
  // This is the same left, vertically centred alignment as the default; it is spelled out only
  // because a tool tip follows it.
  constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
  return {{"编号", 40},
          {"卡片名称", 100},
          {"存", 35, Qt::AlignCenter, "换卡箱和保险箱里的张数"},
          {"炼", 35, Qt::AlignCenter, "炼卡炉里正在炼的张数"},
          {"ID1", 40, kLeft, "炼制这张卡的第一张材料卡（0：这张卡不用炼制）"},
          {"ID2", 40, kLeft, "炼制这张卡的第二张材料卡（0：这张卡不用炼制）"},
          {"ID3", 40, kLeft, "炼制这张卡的第三张材料卡（0：这张卡不用炼制）"},
          {"理", 35, Qt::AlignCenter, "计划需要的张数：本套一张，加上炼制本套其他卡要用掉的张数"},
          {"实", 35, Qt::AlignCenter, "已算作拥有的张数：存的、炼的，加上已炼进拥有的卡里的张数"}};
}

}  // namespace vandri::app
