#pragma once
// Makes, as its scene loads, the spare instances that the scene's play will spawn:
// coins and their pick-up sparkle, landing dust, the Titans' ground hits and the
// tower's falling parts come and go all through a level, and a pool that grew to
// a new peak mid-play would build the template then (and allocate in that frame).
// Each entry says how many instances of a template the busiest moment of a level
// has out at once.

#include <string>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Component.h"

class PoolWarmUp : public engine::Component {
 public:
  struct Pool {
    engine::TemplateRef templateName;
    int count = 0;
    static void Properties(engine::PropertyDeclaration<Pool>& p) {
      p.Add("template", &Pool::templateName).Add("count", &Pool::count).AtLeast(0);
    }
  };

  static void Properties(engine::PropertyDeclaration<PoolWarmUp>& p) { p.Add("pools", &PoolWarmUp::pools_); }

  void Awake() override;

 private:
  std::vector<Pool> pools_;
};
