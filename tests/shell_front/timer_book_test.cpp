// The timer book's rules on a clock of the test's own: each case is a script of what the
// program and the system do, run by a loop that wakes as a port would, and the events it
// delivers, as "id@ms" on the steady clock.
#include "shell/front/timer_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dw::shell::front {
namespace {

constexpr std::int64_t kMs = 1'000'000;
// The wall clock at the start: 300 ms past a turn of the second.
constexpr std::int64_t kStartWall = 1'700'000'000'300 * kMs;

class FakeClock final : public TimerClock {
 public:
  std::int64_t SteadyNs() const override { return steady; }
  std::int64_t WallNs() const override { return steady + wallOffset; }
  std::int64_t steady = 0;
  std::int64_t wallOffset = kStartWall;
};

enum class Op {
  Period,    // SetPeriod(id, value)
  Once,      // SetOnce(id, value)
  Cancel,    // Cancel(id)
  Hold,      // Hold(id, value != 0)
  Run,       // the loop runs for `value` ms, waking as the book asks
  Block,     // a handler blocks for `value` ms: time passes, nothing is delivered
  SetWall,   // the wall clock is set by `value` ms, and the system says so
  SlipWall,  // the wall clock is set by `value` ms, and the system says nothing
};
struct Step {
  Op op;
  int id = 0;
  std::int64_t value = 0;
};
struct Case {
  const char* name;
  std::vector<Step> steps;
  const char* events;  // as delivered: timers due together earliest deadline first
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Wakes at the book's next deadline until `ms` have passed, delivering as a port does.
void RunFor(TimerBook& book, FakeClock& clock, std::int64_t ms, std::string& log) {
  const std::int64_t end = clock.steady + ms * kMs;
  for (int wakes = 0;; ++wakes) {
    ASSERT_LT(wakes, 10'000) << "the book keeps waking the port for nothing";
    const auto wake = book.NextWakeNs();
    if (!wake || *wake > end) break;
    if (*wake > clock.steady) clock.steady = *wake;
    for (int id : book.DueNow()) {
      if (!book.Deliver(id)) continue;
      const std::int64_t at = clock.steady / kMs;
      if (!log.empty()) log += ' ';
      log += std::to_string(id);
      log += '@';
      log += std::to_string(at);
    }
  }
  clock.steady = end;
}

std::string Play(const Case& c) {
  FakeClock clock;
  TimerBook book(clock);
  std::string log;
  for (const Step& s : c.steps) {
    switch (s.op) {
      case Op::Period:
        book.SetPeriod(s.id, static_cast<int>(s.value));
        break;
      case Op::Once:
        book.SetOnce(s.id, static_cast<int>(s.value));
        break;
      case Op::Cancel:
        book.Cancel(s.id);
        break;
      case Op::Hold:
        book.Hold(s.id, s.value != 0);
        break;
      case Op::Run:
        RunFor(book, clock, s.value, log);
        break;
      case Op::Block:
        clock.steady += s.value * kMs;
        break;
      case Op::SetWall:
        clock.wallOffset += s.value * kMs;
        book.ClockChanged();
        break;
      case Op::SlipWall:
        clock.wallOffset += s.value * kMs;
        break;
    }
  }
  return log;
}

// The wall clock starts at .300 s past a turn of the second, so a timer of whole seconds
// written at 0 comes due at 705 ms on the steady clock (the next turn plus 5 ms).
const Case kCases[] = {
    {"PeriodicKeepsItsBeat", {{Op::Period, 7, 400}, {Op::Run, 0, 1300}}, "7@400 7@800 7@1200"},
    {"ANewPeriodRestartsTheCount",
     {{Op::Period, 7, 400}, {Op::Run, 0, 300}, {Op::Period, 7, 500}, {Op::Run, 0, 1000}},
     "7@800 7@1300"},
    {"ZeroStops",
     {{Op::Period, 7, 400}, {Op::Run, 0, 500}, {Op::Period, 7, 0}, {Op::Run, 0, 1000}},
     "7@400"},
    {"WholeSecondsKeepToTheTurnOfTheSecond",
     {{Op::Period, 1, 1000}, {Op::Period, 2, 2000}, {Op::Run, 0, 3800}},
     "1@705 1@1705 2@1705 1@2705 1@3705 2@3705"},
    {"OnceFiresOnceAndIsReplacedOrCancelled",
     {{Op::Once, 3, 30},
      {Op::Run, 0, 100},
      {Op::Once, 3, 100},
      {Op::Run, 0, 50},
      {Op::Once, 3, 100},
      {Op::Run, 0, 200},
      {Op::Once, 3, 30},
      {Op::Cancel, 3},
      {Op::Run, 0, 100}},
     "3@30 3@250"},
    {"AHoldBeforeTheStartIsKept",
     {{Op::Hold, 7, 1},
      {Op::Period, 7, 400},
      {Op::Run, 0, 1000},
      {Op::Hold, 7, 0},
      {Op::Run, 0, 300}},
     "7@1000 7@1200"},
    {"AHoldOutlivesACancelAndARestart",
     {{Op::Hold, 7, 1},
      {Op::Period, 7, 400},
      {Op::Run, 0, 500},
      {Op::Cancel, 7},
      {Op::Once, 7, 100},
      {Op::Run, 0, 200},
      {Op::Cancel, 7},
      {Op::Period, 7, 400},
      {Op::Run, 0, 800},
      {Op::Hold, 7, 0},
      {Op::Run, 0, 100}},
     "7@1500"},
    {"AReleaseDeliversTheOneEventThatCameDue",
     {{Op::Period, 7, 400},
      {Op::Period, 1, 1000},
      {Op::Hold, 7, 1},
      {Op::Hold, 1, 1},
      {Op::Run, 0, 3000},
      {Op::Hold, 7, 0},
      {Op::Hold, 1, 0},
      {Op::Run, 0, 800}},
     "7@3000 1@3000 7@3200 7@3600 1@3705"},
    {"AReleaseBeforeItCameDueAddsNothing",
     {{Op::Period, 7, 400},
      {Op::Hold, 7, 1},
      {Op::Run, 0, 200},
      {Op::Hold, 7, 0},
      {Op::Run, 0, 500}},
     "7@400"},
    {"FallenBehindDeliversOneThenTheBeat",
     {{Op::Period, 7, 400},
      {Op::Period, 1, 1000},
      {Op::Once, 3, 100},
      {Op::Block, 0, 2300},
      {Op::Run, 0, 1000}},
     "3@2300 7@2300 1@2300 7@2400 1@2705 7@2800 7@3200"},
    {"AWallClockSetReportedPutsWholeSecondsBackOnTheGrid",
     {{Op::Period, 1, 1000},
      {Op::Period, 7, 400},
      {Op::Run, 0, 800},
      {Op::SetWall, 0, 250},
      {Op::Run, 0, 1700}},
     "7@400 1@705 7@800 7@1200 1@1455 7@1600 7@2000 7@2400 1@2455"},
    {"AWallClockSetBackAnHourReportedKeepsTheWaitOnTheGrid",
     {{Op::Period, 1, 1000}, {Op::Run, 0, 800}, {Op::SetWall, 0, -3'600'250}, {Op::Run, 0, 2200}},
     "1@705 1@1955 1@2955"},
    {"AWallClockSetBackUntoldStillBeats",
     {{Op::Period, 1, 1000}, {Op::Run, 0, 800}, {Op::SlipWall, 0, -3'600'250}, {Op::Run, 0, 2200}},
     "1@705 1@1705 1@1955 1@2955"},
    {"AWallClockALittleBehindIsWaitedFor",
     {{Op::Period, 1, 1000}, {Op::Run, 0, 800}, {Op::SlipWall, 0, -100}, {Op::Run, 0, 2100}},
     "1@705 1@1805 1@2805"},
    {"AHeldTimerAlreadyDueStaysDueOverAClockSet",
     {{Op::Period, 1, 1000},
      {Op::Hold, 1, 1},
      {Op::Run, 0, 2000},
      {Op::SetWall, 0, 250},
      {Op::Hold, 1, 0},
      {Op::Run, 0, 600}},
     "1@2000 1@2455"},
};

class TimerBookCase : public testing::TestWithParam<Case> {};

TEST_P(TimerBookCase, DeliversTheseEvents) {
  EXPECT_EQ(Play(GetParam()), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Timers, TimerBookCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler may stop or hold another timer that came due with it: that one is not delivered.
TEST(TimerBook, AHandlerStopsOrHoldsATimerDueWithIt) {
  FakeClock clock;
  TimerBook book(clock);
  book.SetPeriod(1, 400);
  book.SetPeriod(2, 400);
  book.SetPeriod(3, 400);
  clock.steady = 400 * kMs;
  const std::vector<int> due = book.DueNow();
  ASSERT_EQ(due, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(book.Deliver(1));
  book.Cancel(2);
  book.Hold(3, true);
  EXPECT_FALSE(book.Deliver(2));
  EXPECT_FALSE(book.Deliver(3));
  EXPECT_FALSE(book.Deliver(1));  // delivered once
  EXPECT_EQ(book.NextWakeNs(), 800 * kMs);
}

}  // namespace
}  // namespace dw::shell::front
