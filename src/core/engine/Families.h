#pragma once

#include "core/engine/BuySell.h"
#include "core/engine/Collection.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/FriendStoves.h"
#include "core/engine/GameData.h"
#include "core/engine/Market.h"
#include "core/engine/OwnStove.h"
#include "core/engine/Planning.h"
#include "core/engine/ProgressLists.h"
#include "core/engine/Rewards.h"

namespace vandri {

// The action families of one engine over one context, each given the others it calls. Engine
// thread only.
struct EngineFamilies {
  explicit EngineFamilies(FamilyContext& familyContext)
      : context(familyContext),
        progress(context),
        gameData(context, progress),
        collection(context, gameData, progress),
        buySell(context, collection, progress),
        ownStove(context, buySell, progress),
        friendStoves(context, buySell, progress),
        market(context, progress),
        rewards(context, buySell, gameData),
        planner(context, progress, ownStove, buySell) {}
  EngineFamilies(const EngineFamilies&) = delete;
  EngineFamilies& operator=(const EngineFamilies&) = delete;

  // The stove check: own stoves that are done, the guest card, friends' stoves that are done.
  void CheckStoves() {
    context.report.Status("开始检查是否可以下卡。");
    ownStove.TakeDownDone();
    friendStoves.PinAndCollectDone();
  }

  FamilyContext& context;
  SetProgress progress;
  GameData gameData;
  Collection collection;
  BuySell buySell;
  OwnStove ownStove;
  FriendStoves friendStoves;
  Market market;
  Rewards rewards;
  Planner planner;
};

}  // namespace vandri
