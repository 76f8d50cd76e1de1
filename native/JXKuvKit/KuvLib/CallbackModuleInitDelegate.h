#pragma once
#include <string>

namespace kuv {

// Receiver of the SDK's module reports: module id (0 advertising, 1 analytics, 3 notification,
// 4 customer service), code (0 success) and message (empty on success).
class CallbackModuleInitDelegate {
 public:
  virtual ~CallbackModuleInitDelegate() = default;
  virtual void onMoudleComplete(int moduleId, int code, const std::string& message) = 0;
  virtual void onAllMoudleComplete(int code, const std::string& message) = 0;
};

}  // namespace kuv
