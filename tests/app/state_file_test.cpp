// The state file's reader on good, wrong and hostile texts, and the writer's round trip.
#include "app/state_file.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

const char kGood[] =
    "version=1\n"
    "refresh_minutes=7\n"
    "transparency_level=180\n"
    "stacking=below\n"
    "monitor=HDMI-1\n"
    "corner=bottom-right\n"
    "offset_x=12\n"
    "offset_y=-3\n"
    "look=system\n";

SavedState Good() {
  SavedState s;
  s.refreshMinutes = 7;
  s.transparencyLevel = 180;
  s.stacking = Stacking::KeepBelow;
  s.place = ui::Place{"HDMI-1", ui::Corner::BottomRight, 12, -3};
  s.look = ui::LookChoice::System;
  return s;
}

TEST(StateFile, ReadsWhatItWrites) {
  EXPECT_EQ(ParseState(kGood), Good());
  EXPECT_EQ(ParseState(SerialiseState(Good())), Good());
  EXPECT_EQ(ParseState(SerialiseState(SavedState{})), SavedState{});
  // Windows line ends and comments are fine; a missing version is the first.
  EXPECT_EQ(ParseState("# note\r\nrefresh_minutes=7\r\n").refreshMinutes, 7);
}

TEST(StateFile, WrongValuesCostOnlyThemselves) {
  struct Case {
    const char* text;
    SavedState expected;
  };
  SavedState onlyMinutes;
  onlyMinutes.refreshMinutes = 5;
  SavedState edges;
  edges.refreshMinutes = 121;
  edges.transparencyLevel = 10;
  const Case cases[] = {
      {"", {}},
      {"\n\n\n", {}},
      {"refresh_minutes=5", onlyMinutes},  // no newline at the end
      {"refresh_minutes=5\ntransparency_level=9\n", onlyMinutes},
      {"refresh_minutes=5\ntransparency_level=256\n", onlyMinutes},
      {"refresh_minutes=5\ntransparency_level=-20\n", onlyMinutes},
      {"refresh_minutes=5\ntransparency_level=99999999999999999999\n", onlyMinutes},
      {"refresh_minutes=5\ntransparency_level=+100\n", onlyMinutes},
      {"refresh_minutes=5\ntransparency_level= 100\n", onlyMinutes},
      {"refresh_minutes=5\ntransparency_level=0x80\n", onlyMinutes},
      {"refresh_minutes=5\ntransparency_level=100\ntransparency_level=200\n", onlyMinutes},
      {"refresh_minutes=5\nstacking=sideways\n", onlyMinutes},
      {"refresh_minutes=5\n=3\nnoequals\n", onlyMinutes},
      {"refresh_minutes=121\ntransparency_level=10\n", edges},
      {"refresh_minutes=122\n", {}},
      {"refresh_minutes=0\n", {}},
      {"refresh_minutes=-1\n", {}},
      {"refresh_minutes=2147483648\n", {}},
      {"refresh_minutes=-2147483649\n", {}},
      // A later version is not understood at all; a broken one neither.
      {"version=2\nrefresh_minutes=5\n", {}},
      {"version=x\nrefresh_minutes=5\n", {}},
      {"version=1\nversion=1\nrefresh_minutes=5\n", {}},
      {"version=0\nrefresh_minutes=5\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseState(c.text), c.expected) << c.text;
}

TEST(StateFile, TheLookIsOneOfThreeNamesAndAnythingElseIsTheLightFace) {
  struct Case {
    const char* text;
    std::optional<ui::LookChoice> look;
  } cases[] = {
      {"look=light\n", ui::LookChoice::Light},
      {"look=dark\n", ui::LookChoice::Dark},
      {"look=system\r\n", ui::LookChoice::System},
      {"look=Dark\n", std::nullopt},
      {"look=dark \n", std::nullopt},
      {"look=sepia\n", std::nullopt},  // a later version's look
      {"look=\n", std::nullopt},
      {"look=dark\nlook=light\n", std::nullopt},
      {"refresh_minutes=5\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseState(c.text).look, c.look) << c.text;
  // A wrong look costs only itself.
  EXPECT_EQ(ParseState("look=sepia\nrefresh_minutes=5\n").refreshMinutes, 5);
  for (ui::LookChoice look :
       {ui::LookChoice::Light, ui::LookChoice::Dark, ui::LookChoice::System}) {
    SavedState s;
    s.look = look;
    EXPECT_EQ(ParseState(SerialiseState(s)).look, look);
  }
}

TEST(StateFile, APlaceNeedsAllItsPartsRight) {
  const std::string base = "monitor=DP-1\ncorner=top-left\noffset_x=1\noffset_y=2\n";
  EXPECT_EQ(ParseState(base).place, (ui::Place{"DP-1", ui::Corner::TopLeft, 1, 2}));
  for (const char* spoil : {"corner=middle\n", "offset_x=40000\n", "offset_y=-40000\n",
                            "monitor=\n", "monitor=a b\n", "monitor=\x01\n", "offset_x=1\n"}) {
    // Either a value out of range or a key given twice.
    EXPECT_EQ(ParseState(base + spoil).place, std::nullopt) << spoil;
  }
  EXPECT_EQ(ParseState("monitor=DP-1\ncorner=top-left\noffset_x=1\n").place, std::nullopt);
  EXPECT_EQ(
      ParseState("monitor=" + std::string(65, 'M') + "\ncorner=top-left\noffset_x=1\noffset_y=2\n")
          .place,
      std::nullopt);
}

TEST(StateFile, HostileTextsGiveAQuietResult) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 131) & 0xFF));
  EXPECT_EQ(ParseState(binary), SavedState{});
  std::string nulInside = "refresh_minutes=5";
  nulInside.push_back('\0');
  nulInside += "\ntransparency_level=30\n";
  EXPECT_EQ(ParseState(nulInside).transparencyLevel, 30);
  EXPECT_EQ(ParseState(nulInside).refreshMinutes, std::nullopt);
  // Longer than any file of ours: not read at all, even if it starts well.
  std::string huge = std::string(kGood) + std::string(kMaxStateBytes, '#');
  EXPECT_EQ(ParseState(huge), SavedState{});
  // A very long line is skipped, the rest still read.
  EXPECT_EQ(ParseState("refresh_minutes=" + std::string(1000, '9') + "\ntransparency_level=30\n")
                .transparencyLevel,
            30);
  // Many keys, all different: each read once, none kept.
  std::string many;
  for (int i = 0; i < 1000; ++i) {
    many += 'k';
    many += std::to_string(i);
    many += "=v\n";
  }
  EXPECT_EQ(ParseState(many), SavedState{});
}

}  // namespace
}  // namespace dw
