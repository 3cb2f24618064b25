// The widget's pictures, drawn from code so they can be made again byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

using Bytes = std::vector<std::uint8_t>;

// Straight (not premultiplied) RGBA pixels, top row first.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// One byte a pixel, top row first.
struct GreyImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> grey;
};

// One frame of an indexed animation: a sub-rectangle of the canvas, palette indices.
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  int delayCs = 0;
};

struct GifAnimation {
  int width = 0, height = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, 256 entries
  int transparentIndex = 255;
  std::vector<GifFrame> frames;
};

// The watch geometry, in the main window's client coordinates (the 340-pixel pictures are
// shown at 334 × 334 from the client's top-left, the window frame being 3 pixels).
inline constexpr double kClientToPicture = 340.0 / 334.0;
inline constexpr double kFrame = 3.0;
inline constexpr double kDiscCentreX = 172.5 - kFrame, kDiscCentreY = 175.5 - kFrame;
inline constexpr double kDiscRadius = 159.5;  // the window's disc: 319 pixels across
inline constexpr double kFaceRadius = 135.0;  // inner edge of the ring

// The colours a face is drawn in (0..255 each).
struct FaceColour {
  int r, g, b;
};
struct FacePalette {
  FaceColour ring, face;
  FaceColour ink;   // mock-up symbols
  FaceColour line;  // dividers and the gauge's unlit segments
  FaceColour tick;  // marks on the ring
};
// The described face: a dark grey ring around a pale face.
const FacePalette& LightFace();
// The same watch for dark desktops (dark_face.cpp): a near-black ring around a dark slate
// face, the mock-up in muted tones that read on it without competing with the labels.
const FacePalette& DarkFace();

// The face pictures at 1× (shape.png, background.png) and 2× (shape-2x.png, background-2x.png):
// drawn again at the larger size, never enlarged, so a 2× window gets crisp edges. The
// astronaut's one picture (534 × 598) is already larger than its box at 2× (156 × 156).
RgbaImage DrawShape(int scale = 1);
RgbaImage DrawBackground(int scale = 1, const FacePalette& palette = LightFace());
GifAnimation DrawAstronaut();  // astronaut.gif
// How much of each pixel of the shape picture the disc covers, 0..255 (coverage.png,
// coverage-2x.png): the window's anti-aliased edge where the desktop composites.
GreyImage DrawCoverage(int scale = 1);
// Share of pixel (px, py) of a picture drawn `scale` times larger that lies inside the disc, by
// 16 × 16 samples: the shape keeps a pixel when at least half are inside, the coverage is it.
double DiscCoverage(int px, int py, int scale);

// The LCD face's digit and colon masks at the widget's heights (lcd-digits.bin), drawn from
// the face the program's fontconfig snippet (its XML text) picks; empty when that face is
// missing.
Bytes DrawLcdDigits(const std::string& fontSnippet);

Bytes EncodePng(const RgbaImage& image);
Bytes EncodeGif(const GifAnimation& animation);
Bytes EncodeGreyPng(const GreyImage& image);
// 8-bit rows of a libpng colour type (`bytesPerPixel` bytes a pixel), top row first.
Bytes EncodePngRows(int width, int height, int colourType, const std::uint8_t* pixels,
                    int bytesPerPixel);

}  // namespace artwork
