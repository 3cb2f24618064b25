// The plain C++ parts of a backend that runs exchanges itself: the watchdog that gives up on
// an exchange without waiting for it, and where a redirect leads.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inet/redirect_target.h"
#include "platform/inet/watched_exchange.h"

namespace dw::platform::inet {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A gate a job waits at until the test opens it (or for ever, as a hung call would).
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    opened.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    opened.wait(lock, [this] { return open; });
  }
};

const WatchLimits kLimits{milliseconds(300), milliseconds(300), milliseconds(1500)};

TEST(RunWatched, FinishedJobsGiveTheirOwnVerdict) {
  WatchAbort abort;
  EXPECT_EQ(RunWatched(kLimits, abort, [](ExchangeProgress&) { return true; }),
            WatchOutcome::Completed);
  EXPECT_EQ(RunWatched(kLimits, abort, [](ExchangeProgress&) { return false; }),
            WatchOutcome::Failed);
  EXPECT_EQ(RunWatched(kLimits, abort, [](ExchangeProgress&) -> bool { throw 1; }),
            WatchOutcome::Failed);
}

TEST(RunWatched, HungJobsAreGivenUpAtTheirPhasesLimitWithoutWaitingForThem) {
  const struct {
    const char* what;
    bool sent;  // the job reports the request sent before it hangs
    double limit;
    WatchOutcome outcome;
  } cases[] = {{"hangs while connecting", false, 0.3, WatchOutcome::ConnectLimit},
               {"hangs after sending", true, 0.3, WatchOutcome::StallLimit}};
  WatchAbort abort;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto gate = std::make_shared<Gate>();
    auto sawAbandon = std::make_shared<std::atomic<int>>(-1);
    const auto start = Clock::now();
    EXPECT_EQ(RunWatched(kLimits, abort,
                         [gate, sawAbandon, sent = c.sent](ExchangeProgress& p) {
                           if (sent) p.Moved();
                           gate->Wait();
                           sawAbandon->store(p.Abandoned() ? 1 : 0);
                           return true;
                         }),
              c.outcome);
    const double took = SecondsSince(start);
    EXPECT_GE(took, c.limit);
    EXPECT_LT(took, c.limit + 1.0);
    // The job is still blocked; released now, it learns it was given up.
    gate->Open();
    for (int i = 0; i < 200 && sawAbandon->load() < 0; ++i)
      std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(sawAbandon->load(), 1);
  }
}

TEST(RunWatched, ProgressKeepsAJobAliveUntilTheTotalLimit) {
  // Signs of life every 50 ms for ever (a sixth of the stall limit, so a loaded machine
  // cannot stretch a pause past it): only the total limit ends it.
  WatchAbort abort;
  const auto start = Clock::now();
  EXPECT_EQ(RunWatched(kLimits, abort,
                       [](ExchangeProgress& p) {
                         while (!p.Abandoned()) {
                           p.Moved();
                           std::this_thread::sleep_for(milliseconds(50));
                         }
                         return true;
                       }),
            WatchOutcome::TotalLimit);
  EXPECT_GE(SecondsSince(start), 1.5);
  EXPECT_LT(SecondsSince(start), 2.5);

  // A slow job that keeps moving and ends in time succeeds, although it ran longer than the
  // stall limit; and a new connection in between gets the connect limit again.
  EXPECT_EQ(RunWatched(kLimits, abort,
                       [](ExchangeProgress& p) {
                         for (int i = 0; i < 5; ++i) {
                           std::this_thread::sleep_for(milliseconds(100));
                           if (i == 2)
                             p.Connecting();
                           else
                             p.Moved();
                         }
                         return true;
                       }),
            WatchOutcome::Completed);
}

TEST(RunWatched, HangingThreadsAreBoundedAndFreedWhenTheyEnd) {
  // Jobs of the tests before may still be on their way out.
  for (int i = 0; i < 2000 && HangingJobs() > 0; ++i) std::this_thread::sleep_for(milliseconds(5));
  ASSERT_EQ(HangingJobs(), 0);
  const WatchLimits quick{milliseconds(50), milliseconds(50), milliseconds(50)};
  WatchAbort abort;
  auto gate = std::make_shared<Gate>();
  auto ended = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < 8; ++i)
    EXPECT_NE(RunWatched(quick, abort,
                         [gate, ended](ExchangeProgress&) {
                           gate->Wait();
                           ++*ended;
                           return true;
                         }),
              WatchOutcome::Completed);
  // Eight hang: the next job is not even started.
  bool ran = false;
  EXPECT_EQ(RunWatched(quick, abort, [&ran](ExchangeProgress&) { return ran = true; }),
            WatchOutcome::TooManyHanging);
  EXPECT_FALSE(ran);
  EXPECT_EQ(HangingJobs(), 8);
  gate->Open();
  for (int i = 0; i < 2000 && HangingJobs() > 0; ++i) std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(ended->load(), 8);
  EXPECT_EQ(HangingJobs(), 0);
  // Room again; limits a loaded machine cannot miss, since only the count is in question.
  const WatchLimits roomy{std::chrono::seconds(10), std::chrono::seconds(10),
                          std::chrono::seconds(10)};
  EXPECT_EQ(RunWatched(roomy, abort, [](ExchangeProgress&) { return true; }),
            WatchOutcome::Completed);
}

TEST(RunWatched, AbortEndsTheWaitingExchangesAtOnceAndEveryLaterOne) {
  const WatchLimits slow{std::chrono::seconds(30), std::chrono::seconds(30),
                         std::chrono::seconds(60)};
  WatchAbort abort;
  auto gate = std::make_shared<Gate>();
  std::atomic<int> ended{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < 2; ++i)
    callers.emplace_back([&] {
      EXPECT_EQ(RunWatched(slow, abort,
                           [gate](ExchangeProgress&) {
                             gate->Wait();
                             return true;
                           }),
                WatchOutcome::Aborted);
      ++ended;
    });
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_EQ(ended.load(), 0);
  const auto start = Clock::now();
  abort.Abort();
  for (std::thread& caller : callers) caller.join();
  EXPECT_LT(SecondsSince(start), 1.0);
  bool ran = false;
  EXPECT_EQ(RunWatched(slow, abort, [&ran](ExchangeProgress&) { return ran = true; }),
            WatchOutcome::Aborted);
  EXPECT_FALSE(ran);
  gate->Open();  // the two hung jobs end now and are counted off
  for (int i = 0; i < 400 && HangingJobs() > 0; ++i) std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(HangingJobs(), 0);
}

TEST(ResolveRedirect, LocationsOfEveryKind) {
  const Target from{true, "a.test", 8443, "/dir/page?q=1"};
  const struct {
    const char* location;
    bool ok;
    Target to;
  } cases[] = {
      {"/s?x=1", true, {true, "a.test", 8443, "/s?x=1"}},
      {"next", true, {true, "a.test", 8443, "/dir/next"}},
      {"?q=2", true, {true, "a.test", 8443, "/dir/page?q=2"}},
      {"  /t#frag ", true, {true, "a.test", 8443, "/t"}},
      {"http://b.test/p", true, {false, "b.test", 80, "/p"}},
      {"HTTPS://b.test:9/p?z", true, {true, "b.test", 9, "/p?z"}},
      {"https://b.test", true, {true, "b.test", 443, "/"}},
      {"https://b.test?y", true, {true, "b.test", 443, "/?y"}},
      {"//c.test/p", true, {true, "c.test", 443, "/p"}},
      {"", true, {true, "a.test", 8443, "/dir/page?q=1"}},
      {"ftp://b.test/p", false, {}},
      {"javascript:x", false, {}},
      {"https://user@b.test/", false, {}},
      {"https://b.test:0/", false, {}},
      {"https://b.test:70000/", false, {}},
      {"https://b.test:/", false, {}},
      {"https:///p", false, {}},
      {"/a\r\nSet-Cookie: x", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    Target to{false, "unchanged", 1, "/u"};
    EXPECT_EQ(ResolveRedirect(from, c.location, &to), c.ok);
    if (!c.ok) {
      EXPECT_EQ(to.host, "unchanged");
      continue;
    }
    EXPECT_EQ(to.secure, c.to.secure);
    EXPECT_EQ(to.host, c.to.host);
    EXPECT_EQ(to.port, c.to.port);
    EXPECT_EQ(to.path, c.to.path);
  }
}

TEST(RedirectVerb, SeeOtherAndPostAfterMovedBecomeGet) {
  const struct {
    int status;
    const char* verb;
    const char* next;
  } cases[] = {{303, "POST", "GET"},  {303, "PUT", "GET"},   {303, "HEAD", "HEAD"},
               {302, "POST", "GET"},  {301, "POST", "GET"},  {302, "PUT", "PUT"},
               {307, "POST", "POST"}, {308, "POST", "POST"}, {302, "GET", "GET"}};
  for (const auto& c : cases)
    EXPECT_EQ(RedirectVerb(c.status, c.verb), c.next) << c.status << " " << c.verb;
}

TEST(RedirectHeaderBlock, CredentialsStayWithTheirOrigin) {
  const std::string block = "Accept: */*\r\nCookie: a=1\r\nauthorization : x\r\nReferer: r";
  EXPECT_EQ(RedirectHeaderBlock(block, true), block);
  EXPECT_EQ(RedirectHeaderBlock(block, false), "Accept: */*\r\nReferer: r");
  EXPECT_EQ(RedirectHeaderBlock("", false), "");
}

}  // namespace
}  // namespace dw::platform::inet
