#pragma once

namespace kuv {

// Empty base of the SDK's callbacks; its one method (the constructor here) does nothing.
class KuvCallbackBase {
 public:
  KuvCallbackBase() {}
  virtual ~KuvCallbackBase() = default;
};

}  // namespace kuv
