#pragma once
// WeakAreas lives with the seams (models/scope); the Git areas' header still
// reaches it here.

#include "TolvanUI/models/scope/WeakAreas.h"
