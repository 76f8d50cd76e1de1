#pragma once
#include <string>

namespace kuv {

// A transport failure: curl's code and its explanation.
struct NetworkError {
  int code = 0;
  std::string message;
};

}  // namespace kuv
