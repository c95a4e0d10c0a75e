#include "TolvanUI/models/scope/WindowChoices.h"
