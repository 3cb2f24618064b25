// The watch face: the shape picture (the disc on white) and the background picture (ring,
// face and a grey mock-up of a sports watch around the places where the controls sit: symbols
// and ornaments, no figures).
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "artwork.h"

namespace artwork {
namespace {

constexpr int kSize = 340;

struct Colour {
  double r, g, b;
};
Colour Of(FaceColour c) {
  return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

void Set(cairo_t* cr, FaceColour c) {
  const Colour d = Of(c);
  cairo_set_source_rgb(cr, d.r, d.g, d.b);
}

// --- mock-up symbols, each drawn around its own centre ---

void Rocket(cairo_t* cr, double x, double y) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, M_PI / 4);  // flying up and to the right
  cairo_set_line_width(cr, 1.4);
  // Body: a pointed capsule.
  cairo_move_to(cr, 0, -11);
  cairo_curve_to(cr, 5, -6, 4.5, 2, 3.5, 6);
  cairo_line_to(cr, -3.5, 6);
  cairo_curve_to(cr, -4.5, 2, -5, -6, 0, -11);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_arc(cr, 0, -3, 1.8, 0, 2 * M_PI);  // window
  cairo_stroke(cr);
  // Fins.
  cairo_move_to(cr, -3.7, 1);
  cairo_line_to(cr, -7, 7);
  cairo_line_to(cr, -3.5, 6);
  cairo_move_to(cr, 3.7, 1);
  cairo_line_to(cr, 7, 7);
  cairo_line_to(cr, 3.5, 6);
  cairo_stroke(cr);
  // Flame.
  cairo_move_to(cr, -2, 8);
  cairo_line_to(cr, 0, 12);
  cairo_line_to(cr, 2, 8);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Sun(cairo_t* cr, double x, double y) {
  cairo_set_line_width(cr, 1.4);
  cairo_arc(cr, x, y, 3.6, 0, 2 * M_PI);
  cairo_fill(cr);
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    cairo_move_to(cr, x + 5.6 * std::cos(a), y + 5.6 * std::sin(a));
    cairo_line_to(cr, x + 8 * std::cos(a), y + 8 * std::sin(a));
  }
  cairo_stroke(cr);
}

void Heart(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x, y + 6);
  cairo_curve_to(cr, x - 9, y - 1, x - 5, y - 7, x, y - 3);
  cairo_curve_to(cr, x + 5, y - 7, x + 9, y - 1, x, y + 6);
  cairo_fill(cr);
}

void Footprints(cairo_t* cr, double x, double y) {
  auto sole = [cr](double cx, double cy, double tilt) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, tilt);
    cairo_scale(cr, 2.4, 4.6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
  };
  sole(x - 3.2, y - 2, -0.25);
  sole(x + 3.2, y + 2, 0.25);
}

// A crescent: a disc with a face-coloured disc taken out of its upper right.
void Moon(cairo_t* cr, double x, double y, FaceColour face) {
  cairo_save(cr);
  cairo_arc(cr, x, y, 6, 0, 2 * M_PI);
  cairo_clip_preserve(cr);
  cairo_fill(cr);
  Set(cr, face);
  cairo_arc(cr, x + 3.4, y - 2.6, 5.2, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Pin(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x, y + 7);
  cairo_curve_to(cr, x - 3, y + 2, x - 5.5, y - 0.5, x - 5.5, y - 2.5);
  cairo_arc(cr, x, y - 2.5, 5.5, M_PI, 2 * M_PI);
  cairo_curve_to(cr, x + 5.5, y - 0.5, x + 3, y + 2, x, y + 7);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, x, y - 2.5, 2, 2 * M_PI, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// An ornament on a line of the mock-up where a sports watch would print a reading: a small
// diamond between rows of dots, filling [x, x + width] around the line's middle (y + 4). The
// widget has no such readings, so no figure may look like one.
void Ornament(cairo_t* cr, double x, double y, double width) {
  const double cy = y + 4, mid = x + width / 2;
  cairo_move_to(cr, mid, cy - 3.2);
  cairo_line_to(cr, mid + 3.2, cy);
  cairo_line_to(cr, mid, cy + 3.2);
  cairo_line_to(cr, mid - 3.2, cy);
  cairo_close_path(cr);
  cairo_fill(cr);
  for (double d = 6.5; d <= width / 2; d += 4) {
    cairo_arc(cr, mid - d, cy, 1.1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, mid + d, cy, 1.1, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// The grey mock-up. Every mark keeps clear of the rectangles where the layout puts its
// labels, buttons and picture boxes, so those sit on plain face colour.
void MockUp(cairo_t* cr, const FacePalette& p) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Set(cr, p.ink);
  // A rocket left of the weather.
  Rocket(cr, 90, 91);
  Ornament(cr, 102, 87, 20);
  // Weather panel: the sun beside the temperatures, a divider under them.
  Sun(cr, 134, 72);
  Set(cr, p.line);
  cairo_set_line_width(cr, 1);
  Line(cr, 150, 95, 222, 95);
  // The lunar date and weekday sit under a divider of their own.
  Line(cr, 228, 154, 286, 154);
  // The lower panel: heart and footprints, then moon and pin, each with an ornament.
  Line(cr, 96, 264, 244, 264);
  // A gauge of segments along the lower edge of the face, the first ones darker.
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int i = 0; i < 16; ++i) {
    // Segments of 3.5° every 5°, clockwise from 8 o'clock to 4 o'clock (angles in cairo's
    // sense: 0 at 3 o'clock, growing clockwise).
    const double end = (130.0 - i * 5.0) * M_PI / 180, start = end - 3.5 * M_PI / 180;
    Set(cr, i < 11 ? p.ink : p.line);
    cairo_arc(cr, kDiscCentreX, kDiscCentreY, 130, start, end);
    cairo_stroke(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1);
  Set(cr, p.ink);
  Heart(cr, 86, 248);
  Ornament(cr, 97, 244, 32);
  Footprints(cr, 176, 248);
  Ornament(cr, 186, 244, 28);
  Moon(cr, 114, 277, p.face);
  Ornament(cr, 125, 273, 34);
  Pin(cr, 184, 277);
  Ornament(cr, 194, 273, 29);
}

}  // namespace

const FacePalette& LightFace() {
  static constexpr FacePalette kLight{
      {68, 68, 68}, {223, 230, 240}, {146, 153, 166}, {192, 199, 211}, {128, 128, 128}};
  return kLight;
}

RgbaImage DrawShape(int scale) {
  const int size = kSize * scale;
  RgbaImage image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  // Ring colour to the very edge: the face is far inside, and only the ring meets white.
  const double ringEdge = (kDiscRadius - 24.5) * scale;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      const double cov = DiscCoverage(x, y, scale);
      const double dx = x + 0.5 - (kDiscCentreX + kFrame) * scale,
                   dy = y + 0.5 - (kDiscCentreY + kFrame) * scale;
      const double r = std::sqrt(dx * dx + dy * dy);
      int c[3] = {255, 255, 255};
      if (cov >= 0.5) {
        // A pixel at least half inside belongs to the disc. Face inside, ring around it (a
        // one-pixel blend between), the edge mixed with white but never white itself.
        const double faceShare = std::clamp(ringEdge + 0.5 - r, 0.0, 1.0);
        const int ring[3] = {68, 68, 68}, face[3] = {223, 230, 240};
        for (int i = 0; i < 3; ++i) {
          const double inner = faceShare * face[i] + (1 - faceShare) * ring[i];
          c[i] = std::min(254, static_cast<int>(std::lround(cov * inner + (1 - cov) * 255)));
        }
      }
      p[0] = static_cast<std::uint8_t>(c[0]);
      p[1] = static_cast<std::uint8_t>(c[1]);
      p[2] = static_cast<std::uint8_t>(c[2]);
      p[3] = 255;
    }
  return image;
}

RgbaImage DrawBackground(int scale, const FacePalette& p) {
  const int size = kSize * scale;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  // Draw in client coordinates: the picture is shown scaled by 334/340 from the client origin.
  cairo_scale(cr, scale * kClientToPicture, scale * kClientToPicture);
  const double cx = kDiscCentreX, cy = kDiscCentreY;
  // The ring reaches one pixel beyond the window's disc, so no transparent fringe shows.
  Set(cr, p.ring);
  cairo_arc(cr, cx, cy, kDiscRadius + 1, 0, 2 * M_PI);
  cairo_fill(cr);
  Set(cr, p.face);
  cairo_arc(cr, cx, cy, kFaceRadius, 0, 2 * M_PI);
  cairo_fill(cr);
  // Hour marks on the ring, except at 12 and 6 where the credit labels sit.
  Set(cr, p.tick);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int h = 0; h < 12; ++h) {
    if (h == 0 || h == 6) continue;
    const double a = h * M_PI / 6, s = std::sin(a), c = -std::cos(a);
    Line(cr, cx + 143 * s, cy + 143 * c, cx + 151 * s, cy + 151 * c);
  }
  MockUp(cr, p);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  RgbaImage image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      const int a = v >> 24;
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      for (int i = 0; i < 3; ++i) {
        const int premultiplied = (v >> (16 - 8 * i)) & 0xFF;
        p[i] = a ? static_cast<std::uint8_t>((premultiplied * 255 + a / 2) / a) : 0;
      }
      p[3] = static_cast<std::uint8_t>(a);
    }
  cairo_surface_destroy(surface);
  return image;
}

double DiscCoverage(int px, int py, int scale) {
  // The shape picture sits at the window's outer top-left.
  const double cx = kDiscCentreX + kFrame, cy = kDiscCentreY + kFrame;
  int inside = 0;
  for (int sy = 0; sy < 16; ++sy)
    for (int sx = 0; sx < 16; ++sx) {
      const double dx = (px + (sx + 0.5) / 16) / scale - cx,
                   dy = (py + (sy + 0.5) / 16) / scale - cy;
      inside += dx * dx + dy * dy <= kDiscRadius * kDiscRadius;
    }
  return inside / 256.0;
}

}  // namespace artwork
