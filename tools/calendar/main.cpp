// deskwatch-calendar FROM [TO] (or --help): the lunar month name, day name and weekday of
// every date in a range, one tab-separated UTF-8 line per date. It is how the lunar table is
// checked.
#include <cstdio>
#include <string>
#include <string_view>

#include "lunar/lunar.h"

namespace {

using dw::lunar::CivilDate;

// YYYY-MM-DD exactly, a date that exists.
bool ParseDate(std::string_view text, CivilDate& date) {
  // Ten characters with dashes at offsets 4 and 7; whether the date exists is left to IsValidDate.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // Reads len digits from offset at into out and fails on any non-digit, as in "2024-0a-01".
  auto number = [&](std::size_t at, std::size_t len, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  return number(0, 4, date.year) && number(5, 2, date.month) && number(8, 2, date.day) &&
         dw::lunar::IsValidDate(date);
}

// Steps one day; when IsValidDate rejects the new day, it moves to the first of the next month, so
// 2023-12-31 becomes 2024-01-01.
CivilDate NextDay(CivilDate d) {
  ++d.day;
  if (!dw::lunar::IsValidDate(d)) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

// Compares year, then month, then day.
bool Before(const CivilDate& a, const CivilDate& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

constexpr const char kHelp[] =
    "Usage: deskwatch-calendar FROM [TO]\n"
    "Prints the Chinese lunar date deskwatch shows for every date from FROM to TO (both\n"
    "included; only FROM when TO is left out), dates written as YYYY-MM-DD. One line per\n"
    "date, tab-separated UTF-8: the date, the lunar month (with \xe9\x97\xb0 before a leap\n"
    "month), the lunar day, the weekday (1 = Monday ... 7 = Sunday). The lunar fields are\n"
    "empty outside the table, which covers 1901-02-19 to 2048-12-31.\n"
    "\n"
    "See deskwatch-calendar(1).\n";

int Usage(const char* message, const char* arg) {
  if (arg)
    std::fprintf(stderr, "deskwatch-calendar: %s: %s\n", message, arg);
  else
    std::fprintf(stderr, "deskwatch-calendar: %s\n", message);
  std::fprintf(stderr, "usage: deskwatch-calendar FROM [TO]   (dates as YYYY-MM-DD)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // All arguments are scanned before the count is checked, so "--help" anywhere prints the help; a
  // lone "-" is not taken as an option and fails later as a date.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option", argv[i]);
  }
  if (argc < 2 || argc > 3) return Usage("expected one or two dates", nullptr);
  CivilDate from, to;
  if (!ParseDate(argv[1], from)) return Usage("not a date", argv[1]);
  to = from;
  if (argc == 3 && !ParseDate(argv[2], to)) return Usage("not a date", argv[2]);
  // With only FROM, to equals from, so this never fires and argv[2] is not read.
  if (Before(to, from)) return Usage("the end date lies before the start date", argv[2]);

  std::string out;
  // The loop stops right after printing to, so both ends are included; to is not before from, so
  // the loop reaches it.
  for (CivilDate d = from;; d = NextDay(d)) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
    out += date;
    out += '\t';
    if (auto lunar = dw::lunar::SolarToLunar(d)) {
      out += dw::lunar::LunarMonthName(*lunar);
      out += '\t';
      out += dw::lunar::LunarDayName(lunar->day);
    } else {
      out += '\t';
    }
    out += '\t';
    out += std::to_string(dw::lunar::WeekdayOf(d));
    out += '\n';
    // Output is collected and written to stdout once it grows past 65536 bytes, so long ranges do
    // not build one huge string.
    if (out.size() > 1 << 16) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
    if (d == to) break;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // A failed flush, such as a closed pipe, turns into exit status 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
