// Exchanges that every inet backend must end alike against the local test servers
// (tests/support/https_server.py): one table of cases, run by the libcurl exchange test
// (exchange_test.cpp) against its fixture and by the WinINet one under Wine
// (win32/wininet_exchange_test.cpp) against its own. What only one backend has (the libcurl
// cookie file and CA file, the network helper; a program that exits while WinINet hangs)
// stays in that backend's test.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inet.h"

namespace dw::web::cases {

// The trusted server's page ("/s") and icon ("/w/icon.png"): the fixture serves these.
inline const char kPage[] = "<html><body>\xE5\xA4\xA9\xE6\xB0\x94 page</body></html>";
std::string IconBytes();

// What the cases need of a backend's fixture: the backend and the local servers.
class ExchangeBench {
 public:
  virtual ~ExchangeBench() = default;

  // The backend under test, one per test; MakeInet gives another one of the same kind.
  virtual platform::Inet& inet() = 0;
  virtual std::unique_ptr<platform::Inet> MakeInet() const = 0;

  // The trusted HTTPS server (its certificate names 127.0.0.1 and localhost) and its plain
  // HTTP port: "scheme://host:port" + path.
  virtual std::string Url(const std::string& path) const = 0;
  virtual std::string PlainUrl(const std::string& path) const = 0;
  // The trusted server's mode (https_server.py) and the request heads it received since the
  // test began, each line ended by CR LF.
  virtual void SetMode(const std::string& mode) = 0;
  virtual std::vector<std::string> Requests() const = 0;

  // Other places on 127.0.0.1: a server whose certificate nobody trusts, one whose trusted
  // certificate is made for "other.test" alone (neither has a page: "/s" is a 404), a port
  // nobody listens on, and one that accepts connections and never answers the TLS handshake.
  virtual std::string UntrustedUrl(const std::string& path) = 0;
  virtual std::string OtherNameUrl(const std::string& path) = 0;
  virtual std::string RefusedUrl(const std::string& path) = 0;
  virtual std::string SilentUrl(const std::string& path) = 0;

  // The request line's target for a plain URL sent through a proxy (WinINet names the port).
  virtual std::string ProxiedTarget(const std::string& url) const = 0;

  // What the backend does of its own. True when a request's head is the host, the header
  // block as given and the body's length, nothing else in between (WinINet composes its
  // head itself: the length after the host, a Cache-Control line of its own with a body).
  virtual bool SendsTheBlockAsGiven() const = 0;
};

struct ExchangeCase {
  const char* name;  // a test name: letters and digits
  void (*run)(ExchangeBench& bench);
};

// Every case, each one a test of its own in each backend's program.
const std::vector<ExchangeCase>& AllCases();
std::string CaseName(const ::testing::TestParamInfo<ExchangeCase>& info);
void PrintTo(const ExchangeCase& c, std::ostream* os);

}  // namespace dw::web::cases

// Runs every case against Fixture (a ::testing::Test that is an ExchangeBench), each as the
// test "Backend/BackendExchange.Runs/CaseName".
#define DESKWATCH_EXCHANGE_CASES(Backend, Fixture)                                                 \
  class Backend##Exchange : public Fixture,                                                        \
                            public ::testing::WithParamInterface<dw::web::cases::ExchangeCase> {}; \
  TEST_P(Backend##Exchange, Runs) {                                                                \
    GetParam().run(*this);                                                                         \
  }                                                                                                \
  INSTANTIATE_TEST_SUITE_P(Backend, Backend##Exchange,                                             \
                           ::testing::ValuesIn(dw::web::cases::AllCases()),                        \
                           dw::web::cases::CaseName)
