#include "TolvanUI/models/scope/FolderAdds.h"
