#include "TolvanUI/models/scope/ServerControls.h"
