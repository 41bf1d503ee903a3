// The local object database service lives with the local collections.
#pragma once

#include "shared/local_models/local_database_service.h"
