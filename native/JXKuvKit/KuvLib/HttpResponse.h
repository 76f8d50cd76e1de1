#pragma once
#include <string>

namespace kuv {

// The HTTP response of an asynchronous request, as its delegate sees it.
struct HttpResponse {
  long statusCode = 0;
  std::string url;  // after redirects
};

}  // namespace kuv
