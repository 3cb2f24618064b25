/*
 * Interns every atom the X backend names in one XInternAtoms call and copies the results into an
 * Atoms record. The names array and the list of field pointers are matched by position alone, so a
 * new atom needs its name and its field at the same place in both lists, or every later field gets
 * a neighbour's atom. The caller gets the record by value and needs no further round trips to look
 * atoms up.
 */
#include "shell/x11/atoms.h"

#include <iterator>

namespace dw::x11 {

Atoms InternAtoms(Display* display) {
  const char* names[] = {
      "UTF8_STRING",
      "_NET_WM_NAME",
      "WM_PROTOCOLS",
      "WM_DELETE_WINDOW",
      "_MOTIF_WM_HINTS",
      "_NET_WM_STATE",
      "_NET_WM_STATE_SKIP_TASKBAR",
      "_NET_WM_STATE_SKIP_PAGER",
      "_NET_WM_WINDOW_TYPE",
      "_NET_WM_WINDOW_TYPE_UTILITY",
      "_NET_WM_PID",
      "_NET_WM_DESKTOP",
      "_NET_CURRENT_DESKTOP",
      "_NET_WM_WINDOW_OPACITY",
      "_NET_SUPPORTED",
      "_NET_WM_MOVERESIZE",
      "_NET_ACTIVE_WINDOW",
      "_DESKWATCH_TEXT",
      "_DESKWATCH_TIP",
      "_DESKWATCH_STATE",
      "_DESKWATCH_FOCUS",
      "_NET_WM_STATE_STICKY",
      "_NET_WM_STATE_ABOVE",
      "_NET_WM_STATE_BELOW",
      "_NET_WM_ICON",
      "_DESKWATCH_NOTE",
      "WM_STATE",
      "_NET_WM_STATE_FULLSCREEN",
  };
  // One result per name, filled in the order of `names`.
  Atom a[std::size(names)];
  // With only_if_exists False the server creates any atom that does not exist yet, so every entry
  // gets a real atom; the whole list costs one round trip.
  XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, a);
  int i = 0;
  Atoms r;
  // The i-th field takes the atom of the i-th name: the first name gives utf8String, the second
  // netWmName, and so on down to netWmStateFullscreen.
  for (Atom* field : {&r.utf8String,
                      &r.netWmName,
                      &r.wmProtocols,
                      &r.wmDeleteWindow,
                      &r.motifWmHints,
                      &r.netWmState,
                      &r.netWmStateSkipTaskbar,
                      &r.netWmStateSkipPager,
                      &r.netWmWindowType,
                      &r.netWmWindowTypeUtility,
                      &r.netWmPid,
                      &r.netWmDesktop,
                      &r.netCurrentDesktop,
                      &r.netWmWindowOpacity,
                      &r.netSupported,
                      &r.netWmMoveresize,
                      &r.netActiveWindow,
                      &r.deskwatchText,
                      &r.deskwatchTip,
                      &r.deskwatchState,
                      &r.deskwatchFocus,
                      &r.netWmStateSticky,
                      &r.netWmStateAbove,
                      &r.netWmStateBelow,
                      &r.netWmIcon,
                      &r.deskwatchNote,
                      &r.wmState,
                      &r.netWmStateFullscreen})
    *field = a[i++];
  return r;
}

}  // namespace dw::x11
