// The clock's digit masks from any bytes: decoded or refused, and when decoded, every time laid
// out at every height in boxes smaller and larger than the text, without reading outside a mask.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/lcd_digits.h"

// Written with every mask's bytes, so the reads are not optimised away.
volatile unsigned coverageSeen = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto digits = dw::ui::LcdDigits::Decode(std::span(data, size));
  if (!digits) return 0;
  const dw::ui::TextPlan plans[] = {{false, true, dw::ui::HAlign::Centre},
                                    {false, false, dw::ui::HAlign::Left}};
  unsigned sum = 0;
  for (int height : digits->Heights()) {
    dw::ui::FontSpec font;
    font.face = "LcdD";
    font.height = height;
    for (const auto& plan : plans)
      for (int box : {1, 40, 400})
        for (const auto& p : digits->LayOut("12:34:56:78:90", font, plan, box, box / 2, -3, 2))
          for (int y = 0; y < p.mask.height; ++y)
            for (int x = 0; x < p.mask.width; ++x) sum += p.mask.data[y * p.mask.stride + x];
  }
  coverageSeen = sum;
  return 0;
}
