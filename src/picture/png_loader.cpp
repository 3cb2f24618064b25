// PNG through libpng's simplified reader, which keeps libpng's error jumps inside libpng.
#include <png.h>

#include "picture/loaders.h"
#include "picture/pixels.h"

namespace dw::ui::detail {

std::optional<Picture> LoadPng(Bytes bytes, const DecodeRequest& request) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    png_image_free(&image);
    return std::nullopt;
  }
  if (!PictureSizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // RGBA takes four bytes a pixel, as the frame does: libpng writes into the frame's own
  // pixels, which are then turned into ARGB where they lie, so no second picture-sized buffer.
  image.format = PNG_FORMAT_RGBA;
  Frame frame;
  frame.width = static_cast<int>(image.width);
  frame.height = static_cast<int>(image.height);
  frame.argb.resize(static_cast<std::size_t>(frame.width) * frame.height);
  static_assert(sizeof(std::uint32_t) == 4);
  if (PNG_IMAGE_SIZE(image) != frame.argb.size() * 4 ||
      !png_image_finish_read(&image, nullptr, frame.argb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  const Rgb backdrop = RgbOf(request.backdrop);
  for (std::uint32_t& pixel : frame.argb) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&pixel);
    pixel = MixOver(p[0], p[1], p[2], p[3], backdrop);
  }
  png_image_free(&image);
  Picture picture;
  KeepFrame(picture, std::move(frame), request);
  return picture;
}

}  // namespace dw::ui::detail
