#include "TolvanUI/models/scope/questions/GitQuestionBoard.h"
