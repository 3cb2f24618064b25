// The control views over a port that records what it is asked: which controls get a
// window, what is published and when, what is painted (and what is not: a write of what
// shows already, a hidden or covered window), a kept look shown again, and a picture box's
// still picture and animation, through the real decoders.
#include "shell/front/control_views.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <span>

#include "assets/assets.h"
#include "picture/picture_files.h"
#include "shell/front/look_table.h"
#include "ui/properties.h"

namespace dw::shell::front {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct FakeSurface final : Surface {
  std::vector<std::string>* log;
  std::vector<ui::Colour> inks;  // the text colours, in order
  void Fill(int x, int y, int w, int h, ui::Colour c) override {
    log->push_back("fill " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
                   "x" + std::to_string(h) + " " + std::to_string(c));
  }
  void Text(const std::string& utf8, const ui::FontSpec&, ui::Colour colour, const ui::TextPlan&,
            int, int, int, int) override {
    log->push_back("text " + utf8);
    inks.push_back(colour);
  }
  void Picture(const ui::Frame& f, int x, int y) override {
    log->push_back("picture " + std::to_string(f.width) + "x" + std::to_string(f.height) + " at " +
                   std::to_string(x) + "," + std::to_string(y));
  }
  void Mask(const ui::CoverageMask& m, int x, int y, ui::Colour c) override {
    log->push_back("mask " + std::to_string(m.width) + "x" + std::to_string(m.height) + " at " +
                   std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(c));
  }
};

struct FakeSink final : ui::FrameSink {
  void ShowFrame(const ui::Frame&, std::size_t) override {}
};

// Records, per control, what the views asked of it.
struct FakePort final : ControlWindowPort {
  std::vector<int> made;
  std::map<int, std::vector<std::string>> published, painted;
  std::set<std::string> kept;  // signatures the port shows again without painting
  bool keepLooks = false;
  FakeSurface surface;
  FakeSink sink;
  std::vector<std::string> animations;

  bool MakeWindow(int control, const ui::ControlRecord&) override {
    made.push_back(control);
    return true;
  }
  void PlaceWindow(int, const ui::ControlRecord&) override {}
  void PublishCaption(int c, const std::string& s) override {
    published[c].push_back("caption " + s);
  }
  void PublishTip(int c, const std::string& s) override { published[c].push_back("tip " + s); }
  bool ShowCachedLook(int c, const std::string& signature) override {
    if (!kept.count(signature)) return false;
    painted[c].push_back("kept");
    return true;
  }
  Surface* BeginLook(int c) override {
    surface.log = &painted[c];
    return &surface;
  }
  void EndLook(int, const std::string& signature) override {
    if (keepLooks && !signature.empty()) kept.insert(signature);
  }
  ui::FrameSink& StartAnimation(int c, const ui::Rect& p) override {
    animations.push_back("start " + std::to_string(c) + " " + std::to_string(p.width) + "x" +
                         std::to_string(p.height));
    return sink;
  }
  void EndAnimation(int c) override { animations.push_back("end " + std::to_string(c)); }
};

const ui::ControlRecord kLayout[] = {
    {"time", ui::ControlClass::Label, 10, 10, 60, 20, true, false, "12:00"},
    {"hidden", ui::ControlClass::Label, 10, 40, 60, 20, false, false, "x"},
    {"period", ui::ControlClass::SuperBtn, 10, 70, 40, 20, true, true, "", "the tip"},
    {"icon", ui::ControlClass::PicBox, 100, 10, 40, 40, true, false},
    {"tick", ui::ControlClass::Timer, 0, 0, 0, 0, false, false},
};

struct Views : ::testing::Test {
  ui::ControlModel model{kLayout};
  ui::Interaction interaction{kLayout};
  FakePort port;
  ControlViews views{model, interaction, port};
  void SetUp() override { views.MakeWindows(); }
  void Clear() {
    port.published.clear();
    port.painted.clear();
  }
};

TEST_F(Views, WindowsForWhatIsSeenWithTheirTextsPaintedOnceBeforeShowing) {
  EXPECT_THAT(port.made, ElementsAre(0, 2, 3));
  // Every button's tip, even empty; a label's only once it has one.
  EXPECT_THAT(port.published[0], ElementsAre("caption 12:00"));
  EXPECT_THAT(port.published[2], ElementsAre("caption ", "tip the tip"));
  EXPECT_THAT(port.published[3], IsEmpty());
  views.PaintPending();
  EXPECT_THAT(port.painted[0],
              ElementsAre("fill 0,0 60x20 " + std::to_string(model.Background(0)), "text 12:00"));
  EXPECT_EQ(port.painted.count(1), 0u);
  EXPECT_FALSE(port.painted[2].empty());
  views.PaintPending();
  EXPECT_EQ(port.painted[0].size(), 2u);  // nothing changed, nothing painted
}

TEST_F(Views, AWriteIsPublishedWithTheRepaintAndOnlyWhatChangesIsPainted) {
  views.PaintPending();
  Clear();
  model.WriteProperty("time", ui::prop::kLabelCaption, Text("12:01"));
  model.WriteProperty("time", ui::prop::kLabelCaption, Text("12:02"));  // a handler writing twice
  views.PropertyChanged(0, ui::prop::kLabelCaption);
  views.PropertyChanged(0, ui::prop::kLabelCaption);
  EXPECT_THAT(port.published[0], IsEmpty());
  views.PaintPending();
  EXPECT_THAT(port.published[0], ElementsAre("caption 12:02"));
  EXPECT_EQ(port.painted[0].back(), "text 12:02");
  // A tip is published and draws nothing; writing the caption shown draws nothing either.
  Clear();
  model.WriteProperty("time", ui::prop::kLabelTip, Text("tip"));
  views.PropertyChanged(0, ui::prop::kLabelTip);
  views.Invalidate(0);
  views.PaintPending();
  EXPECT_THAT(port.published[0], ElementsAre("tip tip"));
  EXPECT_THAT(port.painted[0], IsEmpty());
}

TEST_F(Views, HiddenOrCoveredWindowsPaintWhenTheyShowAgain) {
  views.PaintPending();
  for (int way = 0; way < 2; ++way) {
    const std::string caption = way ? "12:02" : "12:01";
    model.WriteProperty("time", ui::prop::kLabelCaption, Text(caption));
    views.PropertyChanged(0, ui::prop::kLabelCaption);
    Clear();
    if (way == 0) views.SetAllHidden(true);
    if (way == 1) views.SetObscured(0, true);
    views.PaintPending();
    EXPECT_THAT(port.painted[0], IsEmpty()) << way;
    EXPECT_THAT(port.published[0], ElementsAre("caption " + caption)) << way;  // still published
    views.SetAllHidden(false);
    views.SetObscured(0, false);
    views.PaintPending();
    EXPECT_EQ(port.painted[0].back(), "text " + caption) << way;
  }
}

TEST_F(Views, ALookKeptByThePortIsShownAgainWithoutPainting) {
  port.keepLooks = true;
  views.PaintPending();
  for (const char* caption : {"12:01", "12:00"}) {
    model.WriteProperty("time", ui::prop::kLabelCaption, Text(caption));
    views.PropertyChanged(0, ui::prop::kLabelCaption);
    views.PaintPending();
  }
  EXPECT_THAT(port.painted[0],
              ElementsAre(::testing::_, "text 12:00", ::testing::_, "text 12:01", "kept"));
}

TEST_F(Views, APictureIsDecodedToItsPlaceAndAnAnimationPlaysOnlyOnceShown) {
  // A 20 x 10 PNG stretched over the 40 x 40 box.
  model.WriteProperty("icon", ui::prop::kPicPicture,
                      test::PngRgba(20, 10, test::Pixels(200, 0xFF336699)));
  views.PropertyChanged(3, ui::prop::kPicPicture);
  views.PaintPending();
  EXPECT_EQ(port.painted[3].back(), "picture 40x40 at 0,0");
  ASSERT_NE(views.Still(3), nullptr);
  // An animated GIF: its first frame at once, the thread only after the window shows.
  const ByteSet gif = test::Gif(4, 4, {0x000000, 0xFFFFFF},
                                {{0, 0, 4, 4, std::vector<std::uint8_t>(16, 0), 1, 5},
                                 {0, 0, 4, 4, std::vector<std::uint8_t>(16, 1), 1, 5}});
  model.WriteProperty("icon", ui::prop::kPicPicture, gif);
  views.PropertyChanged(3, ui::prop::kPicPicture);
  views.PaintPending();
  EXPECT_THAT(port.animations, IsEmpty());
  EXPECT_FALSE(views.Animating(3));
  views.Shown();
  EXPECT_THAT(port.animations, ElementsAre("start 3 40x40"));
  EXPECT_TRUE(views.Animating(3));
  // A still picture written over it stops the thread before anything else is drawn.
  model.WriteProperty("icon", ui::prop::kPicPicture,
                      test::PngRgba(4, 4, test::Pixels(16, 0xFF000000)));
  views.PropertyChanged(3, ui::prop::kPicPicture);
  EXPECT_THAT(port.animations, ElementsAre("start 3 40x40", "end 3"));
  EXPECT_FALSE(views.Animating(3));
}

TEST_F(Views, AnotherLookPaintsEveryWindowAgainInItsColours) {
  constexpr ui::Colour kFace = 0xF0E6DF;
  model.WriteProperty("time", ui::prop::kLabelBackground, std::int64_t{kFace});
  model.WriteProperty("icon", ui::prop::kPicBackground, std::int64_t{kFace});
  // A picture with a transparent half: that half shows the box's background as the look has it.
  std::vector<std::uint32_t> pixels(16, 0xFF000000);
  for (int i = 8; i < 16; ++i) pixels[i] = 0;
  model.WriteProperty("icon", ui::prop::kPicPicture, test::PngRgba(4, 4, pixels));
  views.PropertyChanged(3, ui::prop::kPicPicture);
  port.keepLooks = true;
  views.PaintPending();
  const ui::Colour lightCorner = views.Still(3)->argb.back();
  Clear();
  port.surface.inks.clear();
  views.SetLook(ui::Look::Dark);
  views.PaintPending();
  const ui::Colour dark = ShownBackground(ui::Look::Dark, kFace);
  ASSERT_NE(dark, kFace);
  // Labels, buttons and picture boxes all again; in the dark colours; light ink on the face.
  EXPECT_EQ(port.painted[0].front(), "fill 0,0 60x20 " + std::to_string(dark));
  EXPECT_EQ(port.painted[3].front(), "fill 0,0 40x40 " + std::to_string(dark));
  EXPECT_FALSE(port.painted[2].empty());
  ASSERT_FALSE(port.surface.inks.empty());
  EXPECT_EQ(port.surface.inks.front(), ShownInk(ui::Look::Dark, 0x000000));
  // The picture's transparent half was mixed with the dark face.
  const ui::Colour darkCorner = views.Still(3)->argb.back();
  EXPECT_NE(darkCorner, lightCorner);
  EXPECT_EQ(darkCorner & 0xFFFFFF, ((dark & 0xFF) << 16) | (dark & 0xFF00) | ((dark >> 16) & 0xFF));
  // Back to light: the looks the port kept of the light face are shown again, not the dark.
  Clear();
  views.SetLook(ui::Look::Light);
  views.PaintPending();
  EXPECT_THAT(port.painted[0], ElementsAre("kept"));
  EXPECT_EQ(views.Still(3)->argb.back(), lightCorner);
}

// The clock's labels (the LCD face, a time) are drawn from the digit masks; other texts, and
// every text when the masks are damaged, take the port's text path.
TEST(LcdViews, TimesInTheLcdFaceAreDrawnFromTheMasksElseAsText) {
  constexpr ui::FontSpec kLcd{48, 400, 0, 3, 2, 1, 0x52, "LcdD", false};
  ui::ControlRecord clock{"clock", ui::ControlClass::Label, 0, 0, 112, 48, true, false, "12:34"};
  clock.font = kLcd;
  clock.singleLine = true;
  ui::ControlRecord plain = clock;
  plain.name = "plain";
  plain.font = ui::FontSpec{};
  const ui::ControlRecord layout[] = {clock, plain};
  const std::uint8_t damaged[] = {'D', 'W', 'L', 'D', 1, 1, 48};
  struct Case {
    const char* what;
    std::span<const std::uint8_t> masks;
    const char* caption;
    std::vector<std::string> clockPainted;  // after the fill
  } cases[] = {
      {"a time", assets::LcdDigitMasks(), "12:34", {"mask", "mask", "mask", "mask", "mask"}},
      {"seconds", assets::LcdDigitMasks(), "07", {"mask", "mask"}},
      {"not a time", assets::LcdDigitMasks(), "12h34", {"text 12h34"}},
      {"damaged masks", damaged, "12:34", {"text 12:34"}},
  };
  for (const Case& c : cases) {
    ui::ControlModel model{layout};
    ui::Interaction interaction{layout};
    FakePort port;
    ControlViews views{model, interaction, port, c.masks};
    views.MakeWindows();
    model.WriteProperty("clock", ui::prop::kLabelCaption, Text(c.caption));
    views.PropertyChanged(0, ui::prop::kLabelCaption);
    views.PaintPending();
    // The fill, then the caption: a mask per glyph in the text colour, or the text.
    std::vector<std::string> painted;
    const std::string colour = std::to_string(model.TextColour(0));
    for (std::size_t i = 1; i < port.painted[0].size(); ++i) {
      const std::string& line = port.painted[0][i];
      const bool mask = line.rfind("mask ", 0) == 0;
      if (mask) {
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), colour) << c.what;
      }
      painted.push_back(mask ? "mask" : line);
    }
    EXPECT_EQ(painted, c.clockPainted) << c.what;
    EXPECT_THAT(port.painted[1], ElementsAre(::testing::StartsWith("fill"), "text 12:34"))
        << c.what << ": a label in another face";
  }
}

// In the dark look the clock's masks take the dark look's ink, as its texts do.
TEST(LcdViews, TheMasksTakeTheLooksInk) {
  constexpr ui::FontSpec kLcd{48, 400, 0, 3, 2, 1, 0x52, "LcdD", false};
  ui::ControlRecord clock{"clock", ui::ControlClass::Label, 0, 0, 112, 48, true, false, "12:34"};
  clock.font = kLcd;
  clock.singleLine = true;
  const ui::ControlRecord layout[] = {clock};
  ui::ControlModel model{layout};
  ui::Interaction interaction{layout};
  FakePort port;
  ControlViews views{model, interaction, port, assets::LcdDigitMasks()};
  views.MakeWindows();
  views.SetLook(ui::Look::Dark);
  views.PaintPending();
  const std::string dark = std::to_string(ShownInk(ui::Look::Dark, model.TextColour(0)));
  ASSERT_NE(ShownInk(ui::Look::Dark, model.TextColour(0)), model.TextColour(0));
  int masks = 0;
  for (const std::string& line : port.painted[0])
    if (line.rfind("mask ", 0) == 0) {
      ++masks;
      EXPECT_EQ(line.substr(line.rfind(' ') + 1), dark) << line;
    }
  EXPECT_EQ(masks, 5);  // 1, 2, the colon, 3, 4
}

}  // namespace
}  // namespace dw::shell::front
