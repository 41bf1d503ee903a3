// The state layer in one include: observables, AsyncValue, providers and
// their container, subscriptions.
#pragma once

#include "platform/state/async_value.h"
#include "platform/state/observable.h"
#include "platform/state/provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"
