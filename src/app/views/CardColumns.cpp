#include "app/views/CardColumns.h"

namespace vandri::app {

std::vector<CardColumn> BoxColumns(const char* caption) {
  return {{caption, 50}, {"卡片", 90}, {"卡片类型", 90}};
}

std::vector<CardColumn> StoveColumns() {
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
  return {{"编号", 40},
          {"卡片名称", 100},
          {"存", 35, Qt::AlignCenter},
          {"炼", 35, Qt::AlignCenter},
          {"ID1", 40},
          {"ID2", 40},
          {"ID3", 40},
          {"理", 35, Qt::AlignCenter},
          {"实", 35, Qt::AlignCenter}};
}

}  // namespace vandri::app
