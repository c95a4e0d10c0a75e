// AppState has no code of its own: this file lets moc find its header, so
// its signals exist in the library.
#include "TolvanUI/models/runtime/AppState.h"
