// The weather's tries beside its timer: the retry after a network failure, the end of a
// verification hold, and a try after the system slept or the network came back. Each such
// try starts the weather timer's period afresh, so the timer does not search again right
// after it.
#pragma once

namespace dw {

struct Widget;

// GUI thread: the program's wake-up follows the schedule's next try (none at the period).
void PlanNextTry(Widget& w);
// GUI thread: a search now, unless a verification hold forbids it (then the hold's end is
// planned); the weather timer counts its period from here.
void TryWeatherNow(Widget& w);
// GUI thread: the weather timer's tick searches unless a verification hold forbids it.
bool WeatherTimerMaySearch(const Widget& w);
// GUI thread, after the system slept: weather older than the period is fetched now, with the
// retry ladder from its first step; fresh weather only has its next try planned again.
void AfterSleep(Widget& w);
// GUI thread, after the network changed: a refresh that had failed for a network reason is
// tried again shortly, once the change has settled.
void AfterNetworkChange(Widget& w);

}  // namespace dw
