#include "TolvanUI/models/scope/connections/ConnectionControls.h"
