#include "TolvanUI/models/scope/ProjectScope.h"
