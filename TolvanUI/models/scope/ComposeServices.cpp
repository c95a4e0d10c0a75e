#include "TolvanUI/models/scope/ComposeServices.h"
