/*
 * Gives the stove table five columns, the finish time centred and the last right-aligned, with
 * true as the base's second argument.
 */
#include "app/StoveModel.h"

namespace vandri::app {

StoveModel::StoveModel(QObject* parent)
    : CardTableModel<TStoveSlot>({{"", 40},
                                  {"卡片", 80},
                                  {"卡片类型", 100},
                                  {"炼卡结束时间", 130, Qt::AlignCenter},
                                  {"位置", 100, Qt::AlignRight | Qt::AlignVCenter}},
                                 true, parent) {}

}  // namespace vandri::app
