#include "TolvanUI/models/scope/ToolLink.h"
