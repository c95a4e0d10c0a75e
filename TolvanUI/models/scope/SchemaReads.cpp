#include "TolvanUI/models/scope/SchemaReads.h"
