// The records between the widget and its network helper: what goes in comes out, and
// anything cut short, foreign or out of range is refused rather than half read.
#include <gtest/gtest.h>

#include "platform/inet/exchange_wire.h"

namespace dw::platform::inet {
namespace {

// Every field the test compares later gets a value unlike a blank one, so a field that
// EncodeRequest or DecodeRequest drops, swaps or cuts short shows up as a mismatch below.
TEST(ExchangeWire, RequestAndResultComeBackAsSent) {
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
  // The zero byte in the middle means the body has to travel by its length; a decoder that stopped
  // at a NUL would give back only 'a'.
  request.body = {'a', 0, 'b'};
  request.followRedirects = false;
  request.platformCookies = false;
  NetSettings settings;
  settings.connectSeconds = 2;
  settings.stallSeconds = 3;
  settings.totalSeconds = 3600;
  settings.bodyCap = 1234;
  settings.verifyTls = false;
  settings.extraCaFile = "/h/ca.pem";
  settings.debug = true;
  settings.cookieFile = "/h/.local/state/deskwatch/cookies.txt";
  // The same cookies go out with the request and come back with the result, so one value serves
  // both round trips.
  const CarriedCookies cookies{"/h/c.txt", "127.0.0.1\tFALSE\t/\tFALSE\t0\ts\t2\n"};

  ExchangeRequest got;
  NetSettings gotSettings;
  CarriedCookies gotCookies;
  ASSERT_TRUE(
      DecodeRequest(EncodeRequest(request, settings, cookies), got, gotSettings, gotCookies));
  EXPECT_EQ(got.secure, true);
  EXPECT_EQ(got.host, request.host);
  EXPECT_EQ(got.port, 8443);
  EXPECT_EQ(got.path, request.path);
  EXPECT_EQ(got.verb, "POST");
  EXPECT_EQ(got.http10, true);
  EXPECT_EQ(got.agent, "Agent");
  EXPECT_EQ(got.proxyList, request.proxyList);
  EXPECT_EQ(got.headerBlock, request.headerBlock);
  EXPECT_EQ(got.body, request.body);
  EXPECT_EQ(got.followRedirects, false);
  EXPECT_EQ(got.platformCookies, false);
  EXPECT_EQ(gotSettings.connectSeconds, 2);
  EXPECT_EQ(gotSettings.stallSeconds, 3);
  EXPECT_EQ(gotSettings.totalSeconds, 3600);
  EXPECT_EQ(gotSettings.bodyCap, 1234u);
  EXPECT_EQ(gotSettings.verifyTls, false);
  EXPECT_EQ(gotSettings.extraCaFile, settings.extraCaFile);
  EXPECT_EQ(gotSettings.debug, true);
  EXPECT_EQ(gotSettings.cookieFile, settings.cookieFile);
  EXPECT_EQ(gotCookies.path, cookies.path);
  EXPECT_EQ(gotCookies.lines, cookies.lines);

  // A result with ok false still carries a body, headers and a failure, and each must survive,
  // bytes 0 and 255 of the body included.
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

// The settings as the environment gives them, defaults included, arrive as they were read.
TEST(ExchangeWire, TheEnvironmentsSettingsTravelTyped) {
  // ReadNetSettings gives whatever the test's environment holds, with defaults for what is unset.
  // The request is left default-constructed and the cookies empty, so blank strings have to travel
  // too.
  const NetSettings read = ReadNetSettings();
  ExchangeRequest request;
  ExchangeRequest got;
  NetSettings settings;
  CarriedCookies cookies;
  ASSERT_TRUE(DecodeRequest(EncodeRequest(request, read, {}), got, settings, cookies));
  EXPECT_EQ(settings.connectSeconds, read.connectSeconds);
  EXPECT_EQ(settings.stallSeconds, read.stallSeconds);
  EXPECT_EQ(settings.totalSeconds, read.totalSeconds);
  EXPECT_EQ(settings.bodyCap, read.bodyCap);
  EXPECT_EQ(settings.verifyTls, read.verifyTls);
  EXPECT_EQ(settings.extraCaFile, read.extraCaFile);
  EXPECT_EQ(settings.debug, read.debug);
  EXPECT_EQ(settings.cookieFile, read.cookieFile);
}

TEST(ExchangeWire, ShortForeignOrOverlongRecordsAreRefused) {
  // A request with only a host and a verb, and a default result, give the two valid records that
  // the checks below cut short, lengthen, swap and alter.
  ExchangeRequest request;
  request.host = "h";
  request.verb = "GET";
  const std::string wire = EncodeRequest(request, ReadNetSettings(), {});
  const std::string answer = EncodeResult(ExchangeResult{}, {});
  ExchangeRequest got;
  NetSettings settings;
  CarriedCookies cookies;
  ExchangeResult result;
  // Every record cut short, and one with a byte too many.
  for (std::size_t n = 0; n < wire.size(); ++n)
    EXPECT_FALSE(DecodeRequest(wire.substr(0, n), got, settings, cookies)) << n;
  // One byte past the end is refused too, so a decoder must use up exactly the whole string and
  // not just accept a valid prefix. A 40-byte record gets 40 short tries and this one long one.
  EXPECT_FALSE(DecodeRequest(wire + "x", got, settings, cookies));
  for (std::size_t n = 0; n < answer.size(); ++n)
    EXPECT_FALSE(DecodeResult(answer.substr(0, n), result, cookies)) << n;
  EXPECT_FALSE(DecodeResult(answer + "x", result, cookies));
  // Each kind of record is only itself.
  EXPECT_FALSE(DecodeResult(wire, result, cookies));
  // Each decoder refuses the other's record, so the two encodings must differ in something the
  // decoders check.
  EXPECT_FALSE(DecodeRequest(answer, got, settings, cookies));
  // A port beyond 65535, a flag neither 0 nor 1.
  ExchangeRequest farPort = request;
  // EncodeRequest takes the far port as it is, so the refusal has to come from DecodeRequest.
  farPort.port = 70000;
  EXPECT_FALSE(
      DecodeRequest(EncodeRequest(farPort, ReadNetSettings(), {}), got, settings, cookies));
  std::string oddFlag = wire;
  // Offset 4 points at secure only while the bytes ahead of it keep their present length. If that
  // layout changes, this line alters some other byte.
  oddFlag[4] = 2;  // secure, the first field
  EXPECT_FALSE(DecodeRequest(oddFlag, got, settings, cookies));
  // A failure reason beyond the known ones.
  ExchangeResult odd;
  // The cast gives a value outside the named reasons. EncodeResult still writes it, and
  // DecodeResult must turn it down.
  odd.failure.reason = static_cast<InetFailure>(200);
  EXPECT_FALSE(DecodeResult(EncodeResult(odd, {}), result, cookies));
}

}  // namespace
}  // namespace dw::platform::inet
