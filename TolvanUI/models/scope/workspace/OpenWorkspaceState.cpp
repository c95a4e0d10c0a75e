#include "TolvanUI/models/scope/workspace/OpenWorkspaceState.h"
