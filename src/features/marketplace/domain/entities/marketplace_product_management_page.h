// One page of a wholesaler's own products for choosing what the marketplace
// shows: MarketplaceProductManagementPage of the marketplace repository.
#pragma once

#include "features/marketplace/domain/repositories/marketplace_repository.h"
