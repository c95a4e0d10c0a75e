#include "TolvanUI/models/scope/BannerReads.h"
