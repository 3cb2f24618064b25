// Where the program looks for its font mapping, and what it reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/data_paths.h"
#include "app/font_config.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// The context lists the program's path, the configured install data folder, the build folder and
// the source folder. The expected lists show the rule: the prefix two levels above the program
// comes first (/tmp/t/usr/bin/deskwatch gives /tmp/t/usr/share/deskwatch/fonts.conf), then the
// configured folder, with a repeat dropped. A program inside the build folder gets the source
// tree's src/app file in place of the installed one.
TEST(DataPaths, CandidatesPutTheProgramsOwnPrefixFirst) {
  struct Case {
    const char* what;
    DataPathContext context;
    std::vector<fs::path> expected;
  };
  // Every case shares these two folders, so only the program path decides whether it counts as
  // running from the build tree.
  const fs::path build = "/src/deskwatch/build/release", source = "/src/deskwatch";
  const Case cases[] = {
      {"installed where it was configured",
       {"/usr/bin/deskwatch", "/usr/share/deskwatch", build, source},
       {"/usr/share/deskwatch/fonts.conf"}},
      {"installed elsewhere (a copied tree, dpkg -x)",
       {"/tmp/t/usr/bin/deskwatch", "/usr/local/share/deskwatch", build, source},
       {"/tmp/t/usr/share/deskwatch/fonts.conf", "/usr/local/share/deskwatch/fonts.conf"}},
      {"run from its build tree: the source tree's file, never an older installed one",
       {build / "src/app/deskwatch", "/usr/local/share/deskwatch", build, source},
       {build / "src/share/deskwatch/fonts.conf", "/src/deskwatch/src/app/fonts.conf"}},
      {"a sibling folder of the build tree is not inside it",
       {"/src/deskwatch/build/release-2/bin/deskwatch", "/opt/dw/share/deskwatch", build, source},
       {"/src/deskwatch/build/release-2/share/deskwatch/fonts.conf",
        "/opt/dw/share/deskwatch/fonts.conf"}},
      {"program path unknown",
       {"", "/usr/share/deskwatch", build, source},
       {"/usr/share/deskwatch/fonts.conf"}},
  };
  // The whole vector is compared, so both the order and the absence of duplicates are checked.
  for (const Case& c : cases) {
    EXPECT_EQ(FontConfigCandidates(c.context), c.expected) << c.what;
  }
}

// Each test gets a fresh tree with the program in root/bin, so its prefix is root. The other three
// context paths do not exist, so the only file that can be found is the one Write puts in
// root/share/deskwatch.
class FontConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and the test name keep separate runs and separate tests from sharing or deleting
    // each other's folder.
    root_ =
        fs::temp_directory_path() /
        ("deskwatch-paths-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "share/deskwatch");
    context_ = {root_ / "bin/deskwatch", root_ / "nowhere", "/nonexistent-build", "/nowhere"};
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& text) {
    // Binary mode keeps the bytes exactly as given, since they are compared with what
    // LoadFontConfig returns.
    std::ofstream(root_ / "share/deskwatch/fonts.conf", std::ios::binary) << text;
  }
  fs::path root_;
  DataPathContext context_;
};

TEST_F(FontConfigFile, TheInstalledFileIsRead) {
  Write("<fontconfig><!-- installed --></fontconfig>\n");
  EXPECT_EQ(LoadFontConfig(context_), "<fontconfig><!-- installed --></fontconfig>\n");
}

TEST_F(FontConfigFile, WithoutAUsableFileTheBuiltInCopyServes) {
  EXPECT_EQ(LoadFontConfig(context_), FontConfigSnippet()) << "no file";
  Write("");
  EXPECT_EQ(LoadFontConfig(context_), FontConfigSnippet()) << "empty file";
  fs::remove(root_ / "share/deskwatch/fonts.conf");
  fs::create_directory(root_ / "share/deskwatch/fonts.conf");
  EXPECT_EQ(LoadFontConfig(context_), FontConfigSnippet()) << "a directory of that name";
  // The fallback must hold a real mapping, not an empty string that would also satisfy the checks
  // above.
  EXPECT_NE(FontConfigSnippet().find("DSEG7 Classic"), std::string::npos);
}

// The network helper: beside the program in the build tree, in PREFIX/lib/deskwatch once
// installed; beside it when neither is there (its exchanges then fail).
TEST_F(FontConfigFile, TheNetworkHelperIsFoundBesideTheProgramOrInItsLibFolder) {
  const fs::path beside = root_ / "bin/deskwatch-net";
  const fs::path installed = root_ / "lib/deskwatch/deskwatch-net";
  // The three checks run in order of what exists: neither file, then the lib copy only, then both.
  EXPECT_EQ(NetHelperPath(context_), beside) << "neither";
  fs::create_directories(installed.parent_path());
  std::ofstream(installed) << "#!/bin/sh\n";
  EXPECT_EQ(NetHelperPath(context_), installed) << "installed";
  std::ofstream(beside) << "#!/bin/sh\n";
  EXPECT_EQ(NetHelperPath(context_), beside) << "both: the build tree's own";
}

TEST(DataPaths, ThisProgramKnowsItsOwnFile) {
  // Built from the running test binary, so its path must be absolute and exist.
  const DataPathContext self = ThisProgram();
  EXPECT_TRUE(self.executable.is_absolute());
  EXPECT_TRUE(fs::exists(self.executable));
  EXPECT_EQ(self.installDataDir.filename(), "deskwatch");
}

}  // namespace
}  // namespace dw
