#include "TolvanUI/models/scope/GitReads.h"
