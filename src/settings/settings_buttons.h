// The four buttons, which change the widget's two settings: the weather refresh period down/up and
// the window transparency down/up.
#pragma once

#include "weather/widget.h"

namespace dw {

void OnRefreshPeriodDown(Widget& widget);
void OnRefreshPeriodUp(Widget& widget);
void OnTransparencyDown(Widget& widget);
void OnTransparencyUp(Widget& widget);
// Hands a level to the window only while it lies within 10..255.
void ApplyTransparency(Widget& widget, int level);

// A period remembered from an earlier run (1..121): the count, both tips and the weather
// timer as a click to that count leaves them; the captions keep their layout texts.
void RestoreRefreshMinutes(Widget& widget, int minutes);
// A level remembered from an earlier run (10..255): applied unless it is the opaque start.
void RestoreTransparency(Widget& widget, int level);

}  // namespace dw
