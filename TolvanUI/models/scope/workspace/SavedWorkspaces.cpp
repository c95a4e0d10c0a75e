#include "TolvanUI/models/scope/workspace/SavedWorkspaces.h"
