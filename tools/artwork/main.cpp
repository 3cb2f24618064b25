// deskwatch-artwork OUTDIR: draws the widget's pictures into OUTDIR (background.png,
// shape.png, astronaut.gif, the face at 2×: background-2x.png, shape-2x.png, the dark look's
// face at both sizes: background-dark.png, background-dark-2x.png, the disc's coverage:
// coverage.png, coverage-2x.png, and the LCD digit masks lcd-digits.bin). The same program
// always writes the same bytes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "artwork.h"

namespace {

bool Write(const std::string& path, const artwork::Bytes& bytes) {
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: deskwatch-artwork OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = Write(dir + "/shape.png", artwork::EncodePng(artwork::DrawShape()));
  ok = Write(dir + "/background.png", artwork::EncodePng(artwork::DrawBackground())) && ok;
  ok = Write(dir + "/astronaut.gif", artwork::EncodeGif(artwork::DrawAstronaut())) && ok;
  ok = Write(dir + "/shape-2x.png", artwork::EncodePng(artwork::DrawShape(2))) && ok;
  ok = Write(dir + "/background-2x.png", artwork::EncodePng(artwork::DrawBackground(2))) && ok;
  ok = Write(dir + "/background-dark.png",
             artwork::EncodePng(artwork::DrawBackground(1, artwork::DarkFace()))) &&
       ok;
  ok = Write(dir + "/background-dark-2x.png",
             artwork::EncodePng(artwork::DrawBackground(2, artwork::DarkFace()))) &&
       ok;
  ok = Write(dir + "/coverage.png", artwork::EncodeGreyPng(artwork::DrawCoverage())) && ok;
  ok = Write(dir + "/coverage-2x.png", artwork::EncodeGreyPng(artwork::DrawCoverage(2))) && ok;
  std::ifstream snippet(DW_FONT_SNIPPET, std::ios::binary);
  const std::string xml((std::istreambuf_iterator<char>(snippet)),
                        std::istreambuf_iterator<char>());
  ok = Write(dir + "/lcd-digits.bin", artwork::DrawLcdDigits(xml)) && ok;
  if (!ok) std::fprintf(stderr, "deskwatch-artwork: could not write the pictures to %s\n", argv[1]);
  return ok ? 0 : 1;
}
