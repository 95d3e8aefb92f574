/*
 * Gives the progress table nine columns: id and name, the short 35-wide columns centred, three
 * 40-wide id columns, with false as the base's second argument.
 */
#include "app/ProgressModel.h"

namespace vandri::app {

ProgressModel::ProgressModel(QObject* parent)
    : CardTableModel<TCardProgress>({{"编号", 40},
                                     {"卡片名称", 100},
                                     {"存", 35, Qt::AlignCenter},
                                     {"炼", 35, Qt::AlignCenter},
                                     {"ID1", 40},
                                     {"ID2", 40},
                                     {"ID3", 40},
                                     {"理", 35, Qt::AlignCenter},
                                     {"实", 35, Qt::AlignCenter}},
                                    false, parent) {}

}  // namespace vandri::app
