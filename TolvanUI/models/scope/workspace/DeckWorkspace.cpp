#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"
