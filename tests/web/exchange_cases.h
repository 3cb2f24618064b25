// Exchanges that every inet backend must end alike against the local test server
// (tests/support/https_server.py): the libcurl and the WinINet exchange tests both run them.
#pragma once

#include <cstddef>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/inet.h"
#include "text/values.h"

namespace dw::web::cases {

struct ServedCase {
  const char* what;
  const char* path;           // on the server's HTTPS port
  const char* mode;           // the server's mode during the request
  const char* limitVariable;  // a time-out shortened for the case, or null
  int limitSeconds;
  std::size_t bodySize;           // 0: the empty body of a failed request
  const char* body;               // the expected body, or null
  platform::InetFailure failure;  // what LastFailure says afterwards
};

inline const ServedCase kServedCases[] = {
    {"silent in the middle of the body", "/stall", "normal", "DESKWATCH_NET_STALL_SECONDS", 2, 0,
     nullptr, platform::InetFailure::TimedOut},
    {"silent after reading the request", "/silent", "normal", "DESKWATCH_NET_STALL_SECONDS", 2, 0,
     nullptr, platform::InetFailure::TimedOut},
    {"a byte a second past the whole exchange's limit", "/trickle", "normal",
     "DESKWATCH_NET_TOTAL_SECONDS", 3, 0, nullptr, platform::InetFailure::TimedOut},
    {"cut in the middle of the body", "/reset", "normal", nullptr, 0, 0, nullptr,
     platform::InetFailure::Broken},
    {"connection closed without an answer", "/s", "down", nullptr, 0, 0, nullptr,
     platform::InetFailure::Broken},
    {"a redirect loop", "/loop", "normal", nullptr, 0, 0, nullptr, platform::InetFailure::Other},
    {"33 MiB announced", "/huge?mb=33", "normal", nullptr, 0, 0, nullptr,
     platform::InetFailure::TooLarge},
    {"33 MiB without a length", "/huge?mb=33&chunked=1", "normal", nullptr, 0, 0, nullptr,
     platform::InetFailure::TooLarge},
    {"31 MiB without a length", "/huge?mb=31&chunked=1", "normal", nullptr, 0, 31u << 20, nullptr,
     platform::InetFailure::None},
    {"a 404 is an answer", "/nothing-here", "normal", nullptr, 0, 9, "not found",
     platform::InetFailure::None},
};

// What the request gave: the body, the response headers, the seconds it took.
inline void ExpectServedCase(const ServedCase& c, const ByteSet& body, const Text& headers,
                             double seconds) {
  EXPECT_EQ(body.size(), c.bodySize);
  if (c.body != nullptr) {
    EXPECT_EQ(Text(body.begin(), body.end()), c.body);
  }
  if (c.bodySize == 0) {
    EXPECT_EQ(headers, Text(5000, ' '));  // the failed request's headers
  }
  if (c.limitVariable != nullptr) {
    std::cout << c.what << ": gave up after " << seconds << " s (limit " << c.limitSeconds
              << " s)\n";
    EXPECT_GE(seconds, c.limitSeconds - 0.1);
  }
  // Generous bounds (the machine may be busy), far below the default time-outs.
  EXPECT_LT(seconds, c.limitVariable != nullptr ? c.limitSeconds + 6.0 : 20.0);
}

}  // namespace dw::web::cases
