#include "TolvanUI/models/scope/ShellRuns.h"
