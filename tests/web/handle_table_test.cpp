// The inet handles both backends keep (handle_table.h), over an exchange that answers from a
// script: what the handles record reaches the exchange whole, what it brings back is handed
// out; and the debug line both backends write (exchange_log.h).
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inet/exchange_log.h"
#include "platform/inet/handle_table.h"

namespace dw::platform::inet {
namespace {

// Takes the place of the backend's network step. Perform keeps a copy of each request the table
// hands it and returns the preset answer, so a test sees exactly what the handle calls built and
// decides what comes back.
class ScriptedTable final : public HandleTable {
 public:
  ExchangeResult answer;
  std::vector<ExchangeRequest> sent;

 private:
  ExchangeResult Perform(const ExchangeRequest& request) override {
    sent.push_back(request);
    return answer;
  }
};

// Of these two flags, only secure has an effect the tests check: it turns up as sent.secure.
constexpr std::uint32_t kSecure = kInetFlagSecure | kInetFlagReload;

TEST(HandleTable, WhatTheHandlesRecordGoesOutWholeAndTheAnswerIsHandedOut) {
  ScriptedTable table;
  table.answer.ok = true;
  table.answer.body = {'p', 'a', 'g', 'e'};
  table.answer.headers = "HTTP/1.1 200 OK\r\nA: 1\r\n";
  // With the proxy open type, the list reaches the exchange unchanged as proxyList.
  const InetHandle session = table.Open("Agent", kInetOpenTypeProxy, "http=p:1", nullptr, 0);
  const InetHandle connection =
      table.Connect(session, "a.test", 8443, nullptr, nullptr, kInetServiceHttp, 0, 0);
  // The target has no leading slash, and the table adds one ('/s?x=1'). 'HTTP/1.0' sets http10,
  // and the no-cookies flag clears platformCookies.
  const InetHandle request = table.OpenRequest(connection, "POST", "s?x=1", "HTTP/1.0", nullptr,
                                               nullptr, kSecure | kInetFlagNoCookies, 0);
  ASSERT_NE(session, 0u);
  ASSERT_NE(connection, 0u);
  ASSERT_NE(request, 0u);
  // Accepted here on a request handle with four bytes. The other test shows the same option
  // refused on a connection handle or with two bytes.
  const std::uint32_t security = 0x3380;
  EXPECT_TRUE(table.SetOption(request, kInetOptionSecurityFlags, &security, sizeof security));
  const char body[] = {'a', 0, 'b'};
  // The header length 10 counts the block's characters without a NUL. The body goes by its size,
  // 3, so the zero byte inside it is sent too.
  ASSERT_TRUE(table.SendRequest(request, "X: 1\r\nY: 2", 10, body, sizeof body));

  ASSERT_EQ(table.sent.size(), 1u);
  const ExchangeRequest& sent = table.sent[0];
  EXPECT_TRUE(sent.secure);
  EXPECT_EQ(sent.host, "a.test");
  EXPECT_EQ(sent.port, 8443);
  EXPECT_EQ(sent.path, "/s?x=1");
  EXPECT_EQ(sent.verb, "POST");
  EXPECT_TRUE(sent.http10);
  EXPECT_EQ(sent.agent, "Agent");
  EXPECT_EQ(sent.proxyList, "http=p:1");
  EXPECT_EQ(sent.headerBlock, "X: 1\r\nY: 2");
  EXPECT_EQ(sent.body, (std::vector<std::uint8_t>{'a', 0, 'b'}));
  // followRedirects comes out true though none of the flags given names it.
  EXPECT_TRUE(sent.followRedirects);
  EXPECT_FALSE(sent.platformCookies);
  EXPECT_EQ(table.LastFailure().reason, InetFailure::None);

  // The body in the caller's chunk size, then the end.
  char chunk[3];
  std::uint32_t read = 0;
  // Four body bytes read in chunks of 3 give 3, then 1, then a successful read of 0, which marks
  // the end.
  ASSERT_TRUE(table.ReadFile(request, chunk, sizeof chunk, &read));
  EXPECT_EQ(std::string(chunk, read), "pag");
  ASSERT_TRUE(table.ReadFile(request, chunk, sizeof chunk, &read));
  EXPECT_EQ(std::string(chunk, read), "e");
  ASSERT_TRUE(table.ReadFile(request, chunk, sizeof chunk, &read));
  EXPECT_EQ(read, 0u);
  // The headers when they fit with their NUL, else the size they need.
  std::uint32_t length = 4;
  char small[4];
  // The headers are 23 characters. With 4 bytes offered, the call fails and sets length to 24,
  // room for the NUL. Given that room, it succeeds and sets length to 23, the count without the
  // NUL.
  EXPECT_FALSE(table.QueryInfo(request, kInetQueryRawHeadersCrlf, small, &length, nullptr));
  EXPECT_EQ(length, table.answer.headers.size() + 1);
  std::vector<char> fits(length);
  EXPECT_TRUE(table.QueryInfo(request, kInetQueryRawHeadersCrlf, fits.data(), &length, nullptr));
  EXPECT_EQ(length, table.answer.headers.size());
  EXPECT_STREQ(fits.data(), table.answer.headers.c_str());

  // A request is sent once; a closed handle is gone.
  EXPECT_FALSE(table.SendRequest(request, nullptr, 0, nullptr, 0));
  // The second send fails with reason Other and never reaches Perform, which still holds one
  // request.
  EXPECT_EQ(table.LastFailure().reason, InetFailure::Other);
  EXPECT_TRUE(table.CloseHandle(request));
  EXPECT_FALSE(table.CloseHandle(request));
  EXPECT_FALSE(table.ReadFile(request, chunk, sizeof chunk, &read));
  EXPECT_EQ(table.sent.size(), 1u);
}

TEST(HandleTable, DefaultsAndRefusals) {
  ScriptedTable table;
  // The answer carries only a time-out failure. SendRequest below returns false, and LastFailure
  // gives back both its reason and its detail.
  table.answer.failure = {InetFailure::TimedOut, "slow"};
  const InetHandle session = table.Open(nullptr, kInetOpenTypeDirect, nullptr, nullptr, 0);
  ASSERT_NE(session, 0u);
  EXPECT_EQ(table.Open("a", kInetOpenTypeProxy, "", nullptr, 0), 0u);  // a proxy without a list
  EXPECT_EQ(table.Open("a", 0, nullptr, nullptr, 0), 0u);
  // An empty host is refused, and so are hosts carrying a user part, a port or a path.
  for (const char* host : {"", "user@evil.test", "a.test:1", "a/b"})
    EXPECT_EQ(table.Connect(session, host, 443, nullptr, nullptr, kInetServiceHttp, 0, 0), 0u)
        << host;
  // A null host, port 0 or 65536, a service other than kInetServiceHttp, and a session handle the
  // table never gave all yield 0.
  EXPECT_EQ(table.Connect(session, nullptr, 443, nullptr, nullptr, kInetServiceHttp, 0, 0), 0u);
  EXPECT_EQ(table.Connect(session, "a.test", 0, nullptr, nullptr, kInetServiceHttp, 0, 0), 0u);
  EXPECT_EQ(table.Connect(session, "a.test", 65536, nullptr, nullptr, kInetServiceHttp, 0, 0), 0u);
  EXPECT_EQ(table.Connect(session, "a.test", 443, nullptr, nullptr, 1, 0, 0), 0u);
  EXPECT_EQ(table.Connect(12345, "a.test", 443, nullptr, nullptr, kInetServiceHttp, 0, 0), 0u);
  const InetHandle connection =
      table.Connect(session, "a.test", 80, nullptr, nullptr, kInetServiceHttp, 0, 0);
  // A session is no connection, nor a connection a request.
  EXPECT_EQ(table.OpenRequest(session, "GET", "/", nullptr, nullptr, nullptr, 0, 0), 0u);
  // With every optional argument null and flags 0, the sent request shows the defaults: GET and
  // '/', not secure, http10 off, an empty body and platform cookies on.
  const InetHandle request =
      table.OpenRequest(connection, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
  ASSERT_NE(request, 0u);
  EXPECT_FALSE(table.SetOption(connection, kInetOptionSecurityFlags, "abcd", 4));
  EXPECT_FALSE(table.SetOption(request, kInetOptionSecurityFlags, "ab", 2));

  EXPECT_FALSE(table.SendRequest(request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(table.LastFailure().reason, InetFailure::TimedOut);
  EXPECT_EQ(table.LastFailure().detail, "slow");
  ASSERT_EQ(table.sent.size(), 1u);
  EXPECT_EQ(table.sent[0].verb, "GET");
  EXPECT_EQ(table.sent[0].path, "/");
  EXPECT_FALSE(table.sent[0].secure);
  EXPECT_FALSE(table.sent[0].http10);
  EXPECT_TRUE(table.sent[0].body.empty());
  EXPECT_TRUE(table.sent[0].platformCookies);
  // Nothing to read from an exchange that was not answered.
  char chunk[4];
  // read starts at 7, so the check shows that a refused ReadFile sets it to 0 rather than leaving
  // it.
  std::uint32_t read = 7;
  EXPECT_FALSE(table.ReadFile(request, chunk, sizeof chunk, &read));
  EXPECT_EQ(read, 0u);
}

// Each exchange gives one line on stderr. It holds the verb, host:port and path, then the status
// from the headers' first line or the failure, then the body's size and the time in milliseconds.
// The newline in the path prints as '?', so the entry stays on one line.
TEST(LogExchange, OneLineForAnAnswerOrAFailure) {
  ExchangeRequest request;
  request.verb = "GET";
  request.host = "www.baidu.com";
  request.port = 443;
  request.path = "/s?wd=a\nb";
  ExchangeResult answered;
  answered.ok = true;
  answered.headers = "HTTP/1.1 200 OK\r\nA: 1\r\n";
  answered.body.assign(1234, 'x');
  testing::internal::CaptureStderr();
  LogExchange(request, answered, std::chrono::milliseconds(56));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "deskwatch: GET www.baidu.com:443/s?wd=a?b -> 200, 1234 bytes, 56 ms\n");

  ExchangeResult failed;
  // A failure prints 'failed' with, in parentheses, the reason's words and then the detail, here
  // 'certificate not trusted: ' followed by the TLS library's text.
  failed.failure = {InetFailure::Certificate, "SSL certificate problem: self-signed"};
  testing::internal::CaptureStderr();
  LogExchange(request, failed, std::chrono::milliseconds(41));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "deskwatch: GET www.baidu.com:443/s?wd=a?b -> failed (certificate not trusted: SSL "
            "certificate problem: self-signed), 0 bytes, 41 ms\n");
  // With reason Other and an empty detail, the parentheses hold just 'failed'.
  failed.failure = {InetFailure::Other, ""};
  testing::internal::CaptureStderr();
  LogExchange(request, failed, std::chrono::milliseconds(0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "deskwatch: GET www.baidu.com:443/s?wd=a?b -> failed (failed), 0 bytes, 0 ms\n");
}

}  // namespace
}  // namespace dw::platform::inet
