#include "TolvanUI/models/scope/FramePanels.h"
