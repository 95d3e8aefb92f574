#pragma once

#include "app/CardTableModel.h"
#include "core/data/Records.h"

namespace vandri::app {

// `stovebox`: position, card, theme, finish time (centred) and the other player (right-aligned).
class StoveModel : public CardTableModel<TStoveSlot> {
 public:
  explicit StoveModel(QObject* parent = nullptr);

 protected:
  std::int32_t ThemeOf(const TStoveSlot& slot) const override { return slot.ThemeId; }
};

}  // namespace vandri::app
