#include "TolvanUI/models/scope/QueryLibrary.h"
