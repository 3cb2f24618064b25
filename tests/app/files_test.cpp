// The file services on a real file system: the replace is atomic even when the writer is
// killed in the middle, the file is private, reading is bounded; and where the widget's files
// live, from the XDG variables and $HOME.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/autostart.h"

namespace dw::platform {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/deskwatch-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(FilesTest, ReplacesPrivatelyAndCreatesTheDirectories) {
  const std::string path = dir_ + "/a/b/state";
  ASSERT_TRUE(ReplaceFile(path, "one\n"));
  ASSERT_TRUE(ReplaceFile(path, "two\n"));
  EXPECT_EQ(ReadSmallFile(path, 100), "two\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dir_ + "/a/b").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ + "/a/b"),
                          std::filesystem::directory_iterator()),
            1);  // no temporary left beside it
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_EQ(ReadSmallFile(path, 100), std::nullopt);
}

TEST_F(FilesTest, ReadingIsBounded) {
  const std::string path = dir_ + "/state";
  ASSERT_TRUE(ReplaceFile(path, std::string(101, 'x')));
  EXPECT_EQ(ReadSmallFile(path, 100), std::nullopt);
  EXPECT_EQ(ReadSmallFile(path, 101)->size(), 101u);
  EXPECT_EQ(ReadSmallFile(dir_, 100), std::nullopt);  // a directory
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadSmallFile(fifo, 100), std::nullopt);  // and no wait for a writer
  EXPECT_EQ(ReadSmallFile("", 100), std::nullopt);
}

TEST_F(FilesTest, FailsWithoutTouchingTheFile) {
  const std::string path = dir_ + "/state";
  ASSERT_TRUE(ReplaceFile(path, "kept\n"));
  ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
  if (access(dir_.c_str(), W_OK) != 0) {  // root writes anyway
    EXPECT_FALSE(ReplaceFile(path, "lost\n"));
    EXPECT_EQ(ReadSmallFile(path, 100), "kept\n");
  }
  chmod(dir_.c_str(), 0700);
  EXPECT_FALSE(ReplaceFile("relative/state", "x"));
}

TEST_F(FilesTest, AWriterKilledMidWayLeavesTheOldTextOrTheNew) {
  const std::string path = dir_ + "/state";
  // Texts large enough that a write is caught in the middle now and then.
  const std::string a(256 * 1024, 'a'), b(256 * 1024, 'b');
  ASSERT_TRUE(ReplaceFile(path, a));
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) ReplaceFile(path, i % 2 ? a : b);
    }
    usleep(2000 + round * 1500);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const auto text = ReadSmallFile(path, 1 << 20);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(*text == a || *text == b) << "round " << round << ": " << text->size();
  }
}

// The state file and the autostart entry find their folders the same way: an absolute XDG
// variable wins, a relative one counts as unset, then $HOME, else no path at all.
TEST(XdgBaseDirectory, AnAbsoluteVariableElseHomeElseNothing) {
  struct Case {
    std::optional<std::string> home, state, config;
    std::string statePath, autostartPath;
  };
  const Case cases[] = {
      {"/h", std::nullopt, std::nullopt, "/h/.local/state/deskwatch/state",
       "/h/.config/autostart/deskwatch.desktop"},
      {"/h", "/s", "/c", "/s/deskwatch/state", "/c/autostart/deskwatch.desktop"},
      {"/h", "s", "c", "/h/.local/state/deskwatch/state", "/h/.config/autostart/deskwatch.desktop"},
      {"/h", "", "", "/h/.local/state/deskwatch/state", "/h/.config/autostart/deskwatch.desktop"},
      {std::nullopt, "/s", std::nullopt, "/s/deskwatch/state", ""},
      {"h", std::nullopt, "/c", "", "/c/autostart/deskwatch.desktop"},
      {std::nullopt, std::nullopt, std::nullopt, "", ""},
  };
  const char* names[] = {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"};
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* v = getenv(names[i])) saved[i] = v;
  }
  auto put = [&](int i, const std::optional<std::string>& value) {
    if (value) {
      setenv(names[i], value->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  };
  for (const Case& c : cases) {
    put(0, c.home);
    put(1, c.state);
    put(2, c.config);
    EXPECT_EQ(StateFilePath(), c.statePath) << c.home.value_or("(no HOME)");
    EXPECT_EQ(AutostartEntryPath(), c.autostartPath) << c.home.value_or("(no HOME)");
  }
  for (int i = 0; i < 3; ++i) put(i, saved[i]);
}

}  // namespace
}  // namespace dw::platform
