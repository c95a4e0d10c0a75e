#include "TolvanUI/models/scope/languages/LanguageState.h"
