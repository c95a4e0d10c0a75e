#include "TolvanUI/models/scope/workspace/WorkspaceSwitches.h"
