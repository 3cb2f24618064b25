// The records between the widget and its network helper: what goes in comes out, and
// anything cut short or foreign is refused rather than half read.
#include <gtest/gtest.h>

#include "platform/inet/exchange_wire.h"

namespace dw::platform::inet {
namespace {

TEST(ExchangeWire, RequestAndResultComeBackAsSent) {
  const std::string body("a\0b", 3);
  ExchangeRequest request;
  request.secure = true;
  request.host = "127.0.0.1";
  request.port = 8443;
  request.path = "/s?wd=%E5";
  request.verb = "POST";
  request.http10 = true;
  request.agent = "Agent";
  request.proxyList = "http=p:1";
  request.headerBlock = "A: 1\r\nB: 2";
  request.body = reinterpret_cast<const std::uint8_t*>(body.data());
  request.bodyLength = body.size();
  request.followRedirects = false;
  request.platformCookies = false;
  const CarriedEnvironment environment{{{"HOME", "/h"}, {"DESKWATCH_CA_FILE", ""}},
                                       {"XDG_STATE_HOME"}};
  const CarriedCookies cookies{"/h/c.txt", "127.0.0.1\tFALSE\t/\tFALSE\t0\ts\t2\n"};

  ExchangeRequest got;
  std::vector<std::uint8_t> storage;
  CarriedEnvironment gotEnvironment;
  CarriedCookies gotCookies;
  ASSERT_TRUE(DecodeRequest(EncodeRequest(request, environment, cookies), got, storage,
                            gotEnvironment, gotCookies));
  EXPECT_EQ(got.secure, true);
  EXPECT_EQ(got.host, request.host);
  EXPECT_EQ(got.port, 8443);
  EXPECT_EQ(got.path, request.path);
  EXPECT_EQ(got.verb, "POST");
  EXPECT_EQ(got.http10, true);
  EXPECT_EQ(got.agent, "Agent");
  EXPECT_EQ(got.proxyList, request.proxyList);
  EXPECT_EQ(got.headerBlock, request.headerBlock);
  EXPECT_EQ(std::string(got.body, got.body + got.bodyLength), body);
  EXPECT_EQ(got.followRedirects, false);
  EXPECT_EQ(got.platformCookies, false);
  EXPECT_EQ(gotEnvironment.set, environment.set);
  EXPECT_EQ(gotEnvironment.unset, environment.unset);
  EXPECT_EQ(gotCookies.path, cookies.path);
  EXPECT_EQ(gotCookies.lines, cookies.lines);

  ExchangeResult result;
  result.ok = false;
  result.body = {0, 1, 2, 255};
  result.headers = "HTTP/1.1 200 OK\r\n";
  result.failure = {InetFailure::Certificate, "words"};
  ExchangeResult gotResult;
  ASSERT_TRUE(DecodeResult(EncodeResult(result, cookies), gotResult, gotCookies));
  EXPECT_EQ(gotResult.ok, false);
  EXPECT_EQ(gotResult.body, result.body);
  EXPECT_EQ(gotResult.headers, result.headers);
  EXPECT_EQ(gotResult.failure.reason, InetFailure::Certificate);
  EXPECT_EQ(gotResult.failure.detail, "words");
  EXPECT_EQ(gotCookies.lines, cookies.lines);
}

TEST(ExchangeWire, ShortForeignOrOverlongRecordsAreRefused) {
  ExchangeRequest request;
  request.host = "h";
  request.verb = "GET";
  const std::string wire = EncodeRequest(request, CurrentExchangeEnvironment(), {});
  const std::string answer = EncodeResult(ExchangeResult{}, {});
  ExchangeRequest got;
  std::vector<std::uint8_t> storage;
  CarriedEnvironment environment;
  CarriedCookies cookies;
  ExchangeResult result;
  // Every record cut short, and one with a byte too many.
  for (std::size_t n = 0; n < wire.size(); ++n)
    EXPECT_FALSE(DecodeRequest(wire.substr(0, n), got, storage, environment, cookies)) << n;
  EXPECT_FALSE(DecodeRequest(wire + "x", got, storage, environment, cookies));
  for (std::size_t n = 0; n < answer.size(); ++n)
    EXPECT_FALSE(DecodeResult(answer.substr(0, n), result, cookies)) << n;
  EXPECT_FALSE(DecodeResult(answer + "x", result, cookies));
  // Each kind of record is only itself.
  EXPECT_FALSE(DecodeResult(wire, result, cookies));
  EXPECT_FALSE(DecodeRequest(answer, got, storage, environment, cookies));
  // Only the variables an exchange reads may be set in the helper.
  const std::string foreign =
      EncodeRequest(request, CarriedEnvironment{{{"LD_PRELOAD", "/x.so"}}, {}}, {});
  EXPECT_FALSE(DecodeRequest(foreign, got, storage, environment, cookies));
  // A failure reason beyond the known ones.
  ExchangeResult odd;
  odd.failure.reason = static_cast<InetFailure>(200);
  EXPECT_FALSE(DecodeResult(EncodeResult(odd, {}), result, cookies));
}

}  // namespace
}  // namespace dw::platform::inet
