#include "TolvanUI/models/scope/GitRepoAreas.h"
