#include "TolvanUI/models/scope/banners/BannerControls.h"
