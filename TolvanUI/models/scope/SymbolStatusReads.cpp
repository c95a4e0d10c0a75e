#include "TolvanUI/models/scope/SymbolStatusReads.h"
