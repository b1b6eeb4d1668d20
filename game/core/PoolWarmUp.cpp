/*
 * Fills one pool for each entry that names a template, as the component awakes.
 */
#include "game/core/PoolWarmUp.h"

#include <cstddef>

#include "engine/core/EngineView.h"
#include "engine/core/SceneObject.h"

void PoolWarmUp::Awake() {
  engine::EngineView& engine = engine::EngineView::Current();
  for (const Pool& pool : pools_) {
    if (pool.templateName.empty()) continue;
    // A negative count would turn huge in this cast; the property table sets a minimum of 0.
    engine.FillPool(pool.templateName.name, static_cast<size_t>(pool.count), sceneObject().scene());
  }
}
