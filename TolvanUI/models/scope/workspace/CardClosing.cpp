#include "TolvanUI/models/scope/workspace/CardClosing.h"
