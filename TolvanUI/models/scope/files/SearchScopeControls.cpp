#include "TolvanUI/models/scope/files/SearchScopeControls.h"
