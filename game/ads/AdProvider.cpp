/*
 * Both default requests end at once and leave the flags untouched.
 */
#include "game/ads/AdProvider.h"

engine::Routine AdProvider::ShowInterstitial() { co_return; }

engine::Routine AdProvider::ShowVideo() { co_return; }
