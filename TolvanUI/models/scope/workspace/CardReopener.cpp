#include "TolvanUI/models/scope/workspace/CardReopener.h"
