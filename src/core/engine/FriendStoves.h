#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/Records.h"
#include "core/data/Table.h"

namespace pugi {
class xml_document;
}

namespace vandri {

struct BoxSlotRef;
struct FamilyContext;
class BuySell;
class SetProgress;

// Friends' stoves: price-40 cards refined in a friend's stove (stealing a stove), collected when
// done, and a friend's card pinned from the player's own guest slot.
class FriendStoves {
 public:
  FriendStoves(FamilyContext& context, BuySell& buySell, SetProgress& progress)
      : ctx_(context), buySell_(buySell), progress_(progress) {}

  void CheckFriendStoves();
  void Steal(std::int32_t cardId);
  void Collect(std::int32_t slot);
  void Pin();
  // The guest card when it is due for a pin, then every friend stove whose card is done.
  void PinAndCollectDone();

 private:
  // Carries out the steal a list offers; answers whether it ended the check.
  bool StealFromList(const Table<TCardProgress>& list);
  void OnStealAnswer(const pugi::xml_document& answer, const std::string& friendUin,
                     const std::vector<BoxSlotRef>& sources);
  void OnCollectAnswer(const pugi::xml_document& answer, std::int32_t slot);
  void OnPinAnswer(const pugi::xml_document& answer);

  FamilyContext& ctx_;
  BuySell& buySell_;
  SetProgress& progress_;
};

}  // namespace vandri
