// The two-byte half of code page 936 kept in the source (cp936_table.inc, made by
// make_cp936_table.cpp).
#include "platform/codepage/cp936_two_byte.h"

namespace dw::platform::cp936 {
namespace {

constexpr Row kTwoByte[] = {
#include "platform/codepage/cp936_table.inc"
};
static_assert(sizeof kTwoByte / sizeof kTwoByte[0] == kLeads);

}  // namespace

const Row* TwoByteCharacters() {
  return kTwoByte;
}

}  // namespace dw::platform::cp936
