#include "TolvanUI/models/scope/sidebar/SidebarControls.h"
