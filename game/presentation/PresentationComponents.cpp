/*
 * Hands the registry the component types of this folder, one Register call per type, in a single
 * function that the content loader's setup can call. The types are passed as template arguments,
 * which is why the header of each one is included here.
 */
#include "game/presentation/PresentationComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/presentation/AutoRotate.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/EasyVirtualParent.h"
#include "game/presentation/IPadTransforms.h"
#include "game/presentation/LevelSkin.h"
#include "game/presentation/LevelSkinElement.h"
#include "game/presentation/LevelSkinSky.h"
#include "game/presentation/LookAtCamera.h"
#include "game/presentation/ObjectShadow.h"
#include "game/presentation/OcclussionEvent.h"
#include "game/presentation/Shaker.h"
#include "game/presentation/TextureDisplacement.h"
#include "game/presentation/VirtualParent.h"

// A new component needs both its include and a line here. The registry is only borrowed for the
// call and nothing is kept in this file.
void RegisterPresentationComponents(engine::ComponentRegistry& registry) {
  registry.Register<Shaker>();
  registry.Register<CameraController>();
  registry.Register<OcclussionEvent>();
  registry.Register<ObjectShadow>();
  registry.Register<VirtualParent>();
  registry.Register<EasyVirtualParent>();
  registry.Register<LookAtCamera>();
  registry.Register<AutoRotate>();
  registry.Register<TextureDisplacement>();
  registry.Register<LevelSkin>();
  registry.Register<LevelSkinElement>();
  registry.Register<LevelSkinSky>();
  registry.Register<IPadTransforms>();
}
