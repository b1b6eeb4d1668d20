/*
 * Gives the network's agent unscaled frame time and itself as event target.
 */
#include "sdk/ads/AdNetworkEvents.h"

#include "engine/core/Time.h"

namespace sdk {

void AdNetworkEvents::Update() { AdNetwork::Agent().Pump(*this, engine::Time::unscaledDeltaTime()); }

}  // namespace sdk
