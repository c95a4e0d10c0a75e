#include "TolvanUI/models/scope/OpenCards.h"
