#include "TolvanUI/models/scope/files/FileTreeControls.h"
