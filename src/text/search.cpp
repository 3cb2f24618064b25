// Searching, replacing and splitting by GBK characters: a match only ever begins at the
// start of a character.
#include <algorithm>
#include <string_view>

#include "text/gbk_scan.h"
#include "text/toolkit.h"

namespace dw {

using text_detail::CharMatcher;
constexpr std::size_t kNone = std::string_view::npos;

// Gives a 1-based byte position. A start below 1 counts as 1 and a start past the last byte gives
// -1: for "abc", start 4 gives -1. An empty text gives -1 even for an empty search, which
// otherwise gives 1 whatever the start.
int FindText(std::string_view text, const Text& search, std::optional<int> start, bool ignoreCase) {
  const std::size_t length = text.size();
  std::size_t begin = 0;
  if (start) {
    const long long from = std::max(*start, 1);
    if (static_cast<unsigned long long>(from) > length) return -1;
    begin = static_cast<std::size_t>(from - 1);
  }
  if (begin >= length) return -1;
  if (search.empty()) return 1;
  CharMatcher matcher(text, search, begin, ignoreCase);
  const std::size_t p = matcher.Next(begin);
  return p == kNone ? -1 : static_cast<int>(p + 1);
}

// Only the first start-1 bytes are searched, so a match must end before start: start 5 leaves a
// region of four bytes.
int FindTextReverse(const Text& text, const Text& search, std::optional<int> start,
                    bool ignoreCase) {
  std::size_t region = text.size();
  if (start) {
    const long long k = std::max(static_cast<long long>(*start) - 1, 0LL);
    region = std::min(static_cast<std::size_t>(k), text.size());
  }
  if (search.empty()) return region > 0 ? 1 : -1;
  // The region is scanned as a text of its own: a lead byte at its end is truncated.
  const std::string_view scanned(text.data(), region);
  CharMatcher matcher(scanned, search, 0, ignoreCase);
  std::size_t last = kNone;
  // Each scan resumes one byte after the previous match, so overlapping matches are seen and the
  // rightmost one is kept.
  for (std::size_t p = matcher.Next(0); p != kNone; p = matcher.Next(p + 1)) last = p;
  return last == kNone ? -1 : static_cast<int>(last + 1);
}

Text ReplaceText(const Text& text, const Text& search, const Text& replacement,
                 std::optional<int> start, std::optional<int> count, bool caseSensitive) {
  std::size_t begin = 0;
  if (start) begin = static_cast<std::size_t>(std::max(*start, 1) - 1);
  long long limit = -1;
  if (count && *count >= 0) limit = *count;
  // Bytes before `begin` still reach the result, since `copied` starts at 0.
  if (text.empty() || search.empty() || begin >= text.size() || limit == 0) return text;

  // The flag is inverted because the matcher takes ignoreCase.
  CharMatcher matcher(text, search, begin, !caseSensitive);
  Text result;
  result.reserve(text.size());
  std::size_t copied = 0;  // bytes of text already handled
  std::size_t from = begin;
  long long made = 0;
  for (std::size_t p = matcher.Next(from); p != kNone; p = matcher.Next(from)) {
    result.append(text, copied, p - copied);
    result += replacement;
    from = copied = p + search.size();
    // Matches never overlap: scanning resumes after the replaced bytes, which begin a character.
    matcher.Restart(from);
    if (++made == limit) {
      // Once the count is reached, the rest is copied as it is, truncated last byte included.
      result.append(text, copied);
      return result;
    }
  }
  // The scan runs to the end; a truncated character it meets there is dropped.
  std::size_t end = text.size();
  // For text "x\xB0", search "x" and replacement "y", the result is "y".
  if (matcher.EndsOnTruncated(from)) --end;
  result.append(text, copied, end - copied);
  return result;
}

TextArray SplitText(const Text& text, const Text& separator, std::optional<int> maxParts) {
  long long limit = -1;
  // A negative maxParts becomes 0 and gives no parts. Splitting is always case sensitive.
  if (maxParts) limit = std::max(*maxParts, 0);
  TextArray parts;
  if (text.empty() || limit == 0) return parts;
  if (separator.empty()) {
    parts.push_back(text);
    return parts;
  }
  CharMatcher matcher(text, separator, 0, false);
  std::size_t piece = 0;
  for (std::size_t p = matcher.Next(0); p != kNone; p = matcher.Next(piece)) {
    parts.emplace_back(text, piece, p - piece);
    piece = p + separator.size();
    matcher.Restart(piece);
    // The remainder is discarded: "a,b,c" with maxParts 2 gives "a" and "b".
    if (static_cast<long long>(parts.size()) == limit) return parts;
  }
  // A separator at the very end adds no empty last part, while one at the start gives an empty
  // first part: "a,b," gives "a" and "b".
  if (piece < text.size()) parts.emplace_back(text, piece);
  return parts;
}

}  // namespace dw
