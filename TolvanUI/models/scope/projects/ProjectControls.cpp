#include "TolvanUI/models/scope/projects/ProjectControls.h"
