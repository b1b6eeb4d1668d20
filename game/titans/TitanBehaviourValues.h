#pragma once
// How one kind of Titan behaves: what it notices, how long it chases, idles and
// walks, and how keen it is to walk to the tower or strike. Every Titan of a kind
// points to the same asset (content/assets/titans/*.json).

#include "engine/content/PropertyTable.h"
#include "game/timers/RangeValue.h"

struct TitanBehaviourValues {
  using RangeValue = Zenko::Timers::RangeValue;

  bool chasePlayer = true;
  // Half-angle of the view cone in degrees, and its reach beyond the body.
  float viewAngle = 0;
  float viewDistance = 0;
  // Noticed at any angle this close, beyond the body.
  float minimunDetectionDistance = 0;
  float searchForPlayerTime = 0;
  float attackLookAtPlayerSpeed = 0;
  float maxChaseTime = 0;
  float minNotChaseTime = 0;
  // Chances in percent.
  int chanceMoveTowardTower = 0;
  int chanceAttackTower = 0;
  int chanceAttackPlayer = 0;
  RangeValue idleTime;
  RangeValue walkTime;
  RangeValue chaseTime;
  RangeValue tickTime;

  static void Properties(engine::PropertyDeclaration<TitanBehaviourValues>& p) {
    p.Add("chasePlayer", &TitanBehaviourValues::chasePlayer)
        .Add("viewAngle", &TitanBehaviourValues::viewAngle)
        .Range(0, 180)
        .Add("viewDistance", &TitanBehaviourValues::viewDistance)
        .AtLeast(0)
        .Add("minimunDetectionDistance", &TitanBehaviourValues::minimunDetectionDistance)
        .AtLeast(0)
        .Add("searchForPlayerTime", &TitanBehaviourValues::searchForPlayerTime)
        .AtLeast(0)
        .Add("attackLookAtPlayerSpeed", &TitanBehaviourValues::attackLookAtPlayerSpeed)
        .AtLeast(0)
        .Add("maxChaseTime", &TitanBehaviourValues::maxChaseTime)
        .AtLeast(0)
        .Add("minNotChaseTime", &TitanBehaviourValues::minNotChaseTime)
        .AtLeast(0)
        .Add("chanceMoveTowardTower", &TitanBehaviourValues::chanceMoveTowardTower)
        .Range(0, 100)
        .Add("chanceAttackTower", &TitanBehaviourValues::chanceAttackTower)
        .Range(0, 100)
        .Add("chanceAttackPlayer", &TitanBehaviourValues::chanceAttackPlayer)
        .Range(0, 100)
        .Add("idleTime", &TitanBehaviourValues::idleTime)
        .Add("walkTime", &TitanBehaviourValues::walkTime)
        .Add("chaseTime", &TitanBehaviourValues::chaseTime)
        .Add("tickTime", &TitanBehaviourValues::tickTime)
        .Check([](const TitanBehaviourValues& v) -> std::string {
          for (const auto& [name, range] : {std::pair{"idleTime", &v.idleTime}, std::pair{"walkTime", &v.walkTime},
                                            std::pair{"chaseTime", &v.chaseTime}, std::pair{"tickTime", &v.tickTime}}) {
            if (range->min > range->max) return std::string(name) + ": min is above max";
            if (range->min < 0) return std::string(name) + ": a duration below 0";
          }
          return "";
        });
  }
};
