#pragma once
// The desktop's Http: libcurl's multi interface, polled once a frame.

#include "engine/Http.h"

#include <memory>

namespace corvella {

// libcurl multi interface; TLS peers and host names are verified.
std::unique_ptr<Http> MakeCurlHttp();

} // namespace corvella
