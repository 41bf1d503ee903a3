#include "features/marketplace/data/repositories/marketplace_seller_operations_impl.h"
