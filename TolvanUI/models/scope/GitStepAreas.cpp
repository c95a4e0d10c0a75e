#include "TolvanUI/models/scope/GitStepAreas.h"
