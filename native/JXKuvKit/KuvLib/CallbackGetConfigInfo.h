#pragma once

namespace kuv {

// The remote configuration's verdict for each SDK module: one method of each pair per module.
class CallbackGetConfigInfo {
 public:
  virtual ~CallbackGetConfigInfo() = default;
  virtual void onSuccessGetAdConfigInfo() = 0;
  virtual void onFailureGetAdConfigInfo() = 0;
  virtual void onSuccessGetNotificationConfigInfo() = 0;
  virtual void onFailureGetNotificationConfigInfo() = 0;
  virtual void onSuccessGetDcConfigInfo() = 0;
  virtual void onFailureGetDcConfigInfo() = 0;
  virtual void onSuccessGetCustomServiceConfigInfo() = 0;
  virtual void onFailureGetCustomServiceConfigInfo() = 0;
};

}  // namespace kuv
