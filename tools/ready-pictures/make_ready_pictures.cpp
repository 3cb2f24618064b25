// Build-time tool: draws the pictures the first frame needs, at 1× and 2×, through the
// program's own decoders, scaler and shape code, and writes them as a C++ source of
// premultiplied ARGB rows (the face and the astronaut's first frame, at the size the window
// and the box draw them) and row runs (the window's shape). The widget then draws its first
// frame without decoding a file; at any other size it decodes as before.
//
// Usage: make_ready_pictures OUT.cpp background.png background-2x.png shape.png shape-2x.png
//        astronaut.gif
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "ui/layout.h"
#include "ui/main_layout.h"
#include "ui/picture/geometry.h"
#include "ui/picture/shape.h"
#include "ui/scale.h"

namespace {

using namespace dw;

std::optional<ByteSet> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return ByteSet(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One rendering: which picture (0 face 1×, 1 face 2×, 2 astronaut), its own size, the drawn
// size and backdrop, and the pixels.
struct Rendering {
  int picture;
  int naturalWidth, naturalHeight;
  ui::Colour backdrop;
  ui::Frame frame;
};

// A picture drawn into a box by the display mode's rule, as the window and the picture box do.
ui::Frame Fitted(const ui::Frame& full, int mode, int boxWidth, int boxHeight) {
  const ui::Rect r = ui::PictureRect(mode, boxWidth, boxHeight, full.width, full.height);
  if (r.width == full.width && r.height == full.height) return full;
  return ui::ScaleFrame(full, r.width, r.height);
}

void WritePixels(std::ostream& out, const std::string& name, const ui::Frame& frame) {
  out << "alignas(64) const std::uint32_t " << name << "[] = {";
  char word[16];
  for (std::size_t i = 0; i < frame.argb.size(); ++i) {
    std::snprintf(word, sizeof word, "0x%08x,", static_cast<unsigned>(frame.argb[i]));
    out << ((i % 12) ? "" : "\n") << word;
  }
  out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: %s OUT.cpp background.png background-2x.png shape.png "
                 "shape-2x.png astronaut.gif\n",
                 argv[0]);
    return 2;
  }
  std::vector<ByteSet> files;
  for (int i = 2; i < argc; ++i) {
    auto bytes = ReadFile(argv[i]);
    if (!bytes) {
      std::fprintf(stderr, "make_ready_pictures: cannot read %s\n", argv[i]);
      return 1;
    }
    files.push_back(std::move(*bytes));
  }
  const ByteSet& face1 = files[0];
  const ByteSet& face2 = files[1];
  const ByteSet& shape1 = files[2];
  const ByteSet& shape2 = files[3];
  const ByteSet& astronaut = files[4];

  std::vector<Rendering> renderings;
  std::vector<std::vector<dw::shell::ShapeRect>> shapes;
  for (int step : {1, 2}) {
    const double scale = step;
    // The face in the window's client area, as the window paints it.
    const ui::WindowRecord window = ui::ScaledWindow(ui::MainWindowLayout(), scale);
    const int cw = window.width - 2 * window.frame, ch = window.height - 2 * window.frame;
    auto face = ui::DecodePicture(step == 1 ? face1 : face2, window.background);
    if (!face) {
      std::fprintf(stderr, "make_ready_pictures: the face does not decode\n");
      return 1;
    }
    const ui::Frame& full = face->frames.front();
    renderings.push_back(
        {step - 1, full.width, full.height, window.background, Fitted(full, 2, cw, ch)});
    // The astronaut's first frame in its box.
    for (const ui::ControlRecord& r : ui::ScaledLayout(ui::MainLayout(), scale)) {
      if (std::string(r.name) != ui::name::kAnimation) continue;
      auto first = ui::DecodeFirstFrame(astronaut, r.background);
      if (!first) {
        std::fprintf(stderr, "make_ready_pictures: the animation does not decode\n");
        return 1;
      }
      renderings.push_back({2, first->width, first->height, r.background,
                            Fitted(*first, r.displayMode, r.width, r.height)});
    }
    // The window's shape, as the program cuts it at this scale.
    std::optional<std::vector<dw::shell::ShapeRect>> runs =
        step == 1 ? ui::ShapeFromPicture(shape1, ui::kShapeKey)
                  : ui::ShapeFromPicture(shape2, ui::kShapeKey,
                                         ui::Size{ui::Scaled(ui::kShapeSide, scale),
                                                  ui::Scaled(ui::kShapeSide, scale)});
    if (!runs) {
      std::fprintf(stderr, "make_ready_pictures: the shape does not decode\n");
      return 1;
    }
    shapes.push_back(std::move(*runs));
  }

  // The lookup hands out each picture's renderings as one run of the table.
  std::stable_sort(renderings.begin(), renderings.end(),
                   [](const Rendering& a, const Rendering& b) { return a.picture < b.picture; });
  std::ostringstream out;
  out << "// Generated by make_ready_pictures at build time; do not edit.\n"
         "#include \"assets/assets.h\"\n\n"
         "namespace dw::assets::data {\nnamespace {\n";
  for (std::size_t i = 0; i < renderings.size(); ++i)
    WritePixels(out, "kPixels" + std::to_string(i), renderings[i].frame);
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    out << "const ShapeRun kRuns" << s << "[] = {";
    for (std::size_t i = 0; i < shapes[s].size(); ++i) {
      const auto& r = shapes[s][i];
      out << ((i % 6) ? "" : "\n") << "{" << r.x << "," << r.y << "," << r.width << "},";
    }
    out << "\n};\n";
  }
  out << "}  // namespace\n\n"
         "extern const ReadyRendering kReadyRenderings[];\n"
         "extern const std::size_t kReadyRenderingCount;\n"
         "const ReadyRendering kReadyRenderings[] = {\n";
  for (std::size_t i = 0; i < renderings.size(); ++i) {
    const Rendering& r = renderings[i];
    out << "    {" << r.picture << ", " << r.naturalWidth << ", " << r.naturalHeight << ", "
        << r.frame.width << ", " << r.frame.height << ", 0x" << std::hex << r.backdrop << std::dec
        << "u, kPixels" << i << "},\n";
  }
  out << "};\nconst std::size_t kReadyRenderingCount = " << renderings.size() << ";\n"
      << "extern const std::span<const ShapeRun> kReadyShapes[2];\n"
      << "const std::span<const ShapeRun> kReadyShapes[2] = {kRuns0, kRuns1};\n"
      << "}  // namespace dw::assets::data\n";

  const std::string target = argv[1];
  std::ofstream file(target + ".tmp", std::ios::binary);
  file << out.str();
  file.close();
  if (!file || std::rename((target + ".tmp").c_str(), target.c_str()) != 0) {
    std::fprintf(stderr, "make_ready_pictures: cannot write %s\n", target.c_str());
    return 1;
  }
  return 0;
}
