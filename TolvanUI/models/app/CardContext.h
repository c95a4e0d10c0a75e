#pragma once
// CardContext lives with the seams (models/scope); the window's areas reach
// it here. Its members are made by CardContext::of (CardContext.cpp).

#include "TolvanUI/models/scope/CardContext.h"
