#pragma once

#include "app/CardTableModel.h"
#include "core/data/Records.h"

namespace vandri::app {

// `Card_1` or `Card_2`: how far each card of a chosen set is; not coloured.
class ProgressModel : public CardTableModel<TCardProgress> {
 public:
  explicit ProgressModel(QObject* parent = nullptr);
};

}  // namespace vandri::app
