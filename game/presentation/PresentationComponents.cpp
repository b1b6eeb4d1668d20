#include "game/presentation/PresentationComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/presentation/AutoRotate.h"
#include "game/presentation/EasyVirtualParent.h"
#include "game/presentation/LookAtCamera.h"
#include "game/presentation/ObjectShadow.h"
#include "game/presentation/OcclussionEvent.h"
#include "game/presentation/Shaker.h"
#include "game/presentation/TextureDisplacement.h"
#include "game/presentation/VirtualParent.h"

void RegisterPresentationComponents(engine::ComponentRegistry& registry) {
  registry.Register<Shaker>("Shaker");
  registry.Register<OcclussionEvent>("OcclussionEvent");
  registry.Register<ObjectShadow>("ObjectShadow");
  registry.Register<VirtualParent>("VirtualParent");
  registry.Register<EasyVirtualParent>("EasyVirtualParent");
  registry.Register<LookAtCamera>("LookAtCamera");
  registry.Register<AutoRotate>("AutoRotate");
  registry.Register<TextureDisplacement>("TextureDisplacement");
}
