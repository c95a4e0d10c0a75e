#include "TolvanUI/models/scope/workspace/StagedAnswers.h"
