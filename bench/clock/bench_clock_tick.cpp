// One clock tick's text work on the real control model: the usual tick (same date) and the
// tick that crosses midnight and moves the lunar calendar.
#include <benchmark/benchmark.h>

#include "clock_face/clock_tick.h"
#include "platform/inet.h"
#include "ui/desktop.h"
#include "ui/gui_thread.h"
#include "ui/main_layout.h"
#include "weather/background_refresh.h"
#include "weather/weather_freshness.h"

namespace {

// Every desktop call is a no-op, so the measured ticks never reach a real window. WakeAfter drops
// its callback, so nothing it schedules ever runs.
struct NoDesktop : dw::shell::Desktop {
  void Beep() override {}
  void SetWindowAlpha(int) override {}
  void SetWindowShape(const std::vector<dw::shell::ShapeRect>&) override {}
  void WakeAfter(int, std::function<void()>) override {}
};

// Every handle comes back as 0 and every call reports failure, so the widget under measurement
// never reaches a network.
struct NoInet : dw::platform::Inet {
  dw::platform::InetHandle Open(const char*, int, const char*, const char*,
                                std::uint32_t) override {
    return 0;
  }
  dw::platform::InetHandle Connect(dw::platform::InetHandle, const char*, int, const char*,
                                   const char*, int, std::uint32_t, std::uintptr_t) override {
    return 0;
  }
  dw::platform::InetHandle OpenRequest(dw::platform::InetHandle, const char*, const char*,
                                       const char*, const char*, const char* const*, std::uint32_t,
                                       std::uintptr_t) override {
    return 0;
  }
  bool SetOption(dw::platform::InetHandle, int, const void*, std::uint32_t) override {
    return false;
  }
  bool SendRequest(dw::platform::InetHandle, const char*, std::uint32_t, const void*,
                   std::uint32_t) override {
    return false;
  }
  bool ReadFile(dw::platform::InetHandle, void*, std::uint32_t, std::uint32_t*) override {
    return false;
  }
  bool QueryInfo(dw::platform::InetHandle, int, char*, std::uint32_t*, std::uint32_t*) override {
    return false;
  }
  bool CloseHandle(dw::platform::InetHandle) override { return false; }
  dw::platform::InetFailureInfo LastFailure() const override { return {}; }
  void Abandon() override {}
};

// Post throws the posted work away, so nothing the weather refresh hands to the GUI thread runs
// during a benchmark.
struct NoGuiThread : dw::shell::GuiThread {
  void Post(std::function<void()>) override {}
};

// Members are initialised in declaration order. Everything `widget` takes by reference is declared
// above it, and `gui` is declared above `weatherRefresh`, which is built from it. Moving `widget`
// or `weatherRefresh` higher would hand them objects not yet constructed.
struct Fixture {
  dw::ui::ControlModel controls{dw::ui::MainLayout()};
  NoDesktop desktop;
  NoInet inet;
  dw::Settings settings;
  NoGuiThread gui;
  dw::BackgroundRefresh weatherRefresh{gui};
  dw::WeatherFreshness freshness;
  dw::Widget widget{controls, desktop, inet, settings, weatherRefresh, freshness};
};

void BM_ClockTick(benchmark::State& s) {
  Fixture f;
  dw::platform::LocalTime now{2024, 12, 16, 9, 5, 7};
  for (auto _ : s) {
    // The seconds field cycles 8, 9, …, 59, 0, … while the date stays 2024-12-16, so each round is
    // the usual same-date tick with a new time.
    now.second = (now.second + 1) % 60;
    dw::ClockTick(f.widget, now);
  }
}
BENCHMARK(BM_ClockTick);

void BM_ClockTickNewDate(benchmark::State& s) {
  Fixture f;
  dw::platform::LocalTime now{2027, 2, 5, 0, 0, 0};
  for (auto _ : s) {
    // The day alternates 5, 6, 5, … at 00:00:00, so every round sees a date different from the
    // previous one and takes the date-change path.
    now.day = now.day == 5 ? 6 : 5;
    dw::ClockTick(f.widget, now);
  }
}
BENCHMARK(BM_ClockTickNewDate);

void BM_OnClockTick(benchmark::State& s) {
  Fixture f;
  // No time is passed here, unlike the two benchmarks above.
  for (auto _ : s) dw::OnClockTick(f.widget);
}
BENCHMARK(BM_OnClockTick);

}  // namespace

BENCHMARK_MAIN();
