#include "TolvanUI/models/scope/languages/LanguageControls.h"
