#pragma once
#include "native/JXKuvKit/KuvLib/KuvSingleton.h"

namespace kuv {

// A process-wide client configuration object without state.
class KUVClientLConfig : public KuvSingleton<KUVClientLConfig> {};

}  // namespace kuv
