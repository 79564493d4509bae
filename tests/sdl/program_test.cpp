// The built program, started as a player starts it, on SDL's offscreen video and dummy
// sound drivers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/wave_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits up to `limit` for the child; true with its status when it ended.
bool WaitFor(pid_t pid, std::chrono::milliseconds limit, int& status) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class Program : public ::testing::Test {
 protected:
  void TearDown() override { std::remove(errors_.c_str()); }

  // Starts the program from the root folder, so it must find its Media/ on its own.
  pid_t Launch(const char* videoDriver, const std::string& program = BRACKWEN_PROGRAM) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir("/") != 0) _exit(120);
      setenv("SDL_VIDEODRIVER", videoDriver, 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDOUT_FILENO);
      int err = open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, STDERR_FILENO);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    return pid;
  }
  std::string Errors() {
    std::ifstream in(errors_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  const std::string errors_ = ::testing::TempDir() + "brackwen_" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                              "_" + std::to_string(getpid()) + ".txt";
};

TEST_F(Program, RunsAndEndsWithStatusZeroOnSigterm) {
  pid_t pid = Launch("offscreen");
  ASSERT_GT(pid, 0);
  int status = 0;
  // A few frames at 30 per second, after start-up has loaded the media.
  if (WaitFor(pid, std::chrono::milliseconds(1500), status)) {
    FAIL() << "the program ended by itself, status " << status << "\n" << Errors();
  }
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  bool ended = WaitFor(pid, std::chrono::milliseconds(1000), status);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "still running a second after SIGTERM";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Every font, picture and sound was found beside the program.
  std::istringstream lines(Errors());
  std::string line;
  while (std::getline(lines, line)) EXPECT_EQ(line.find("Media/"), std::string::npos) << line;
}

TEST_F(Program, WithoutAWindowItSaysSoAndFails) {
  pid_t pid = Launch("no-such-video-driver");
  ASSERT_GT(pid, 0);
  int status = 0;
  bool ended = WaitFor(pid, std::chrono::milliseconds(5000), status);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(Errors().find("no-such-video-driver"), std::string::npos) << Errors();
}

// A sound effect far larger than any effect, but valid, once crashed start-up inside the mixer.
// It is refused before the mixer sees it, and the game plays on.
TEST_F(Program, AHugeSoundIsRefusedAndTheGamePlaysOn) {
  namespace fs = std::filesystem;
  const fs::path folder = ::testing::TempDir() + "brackwen_huge_" + std::to_string(getpid());
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path program = folder / "brackwen";
  fs::copy_file(BRACKWEN_PROGRAM, program);
  fs::copy(fs::path(BRACKWEN_BINARY_DIR) / "Media", folder / "Media");
  testwave::WriteSparse(folder / "Media/BW VO.wav", 300u << 20);  // 300 MiB

  pid_t pid = Launch("offscreen", program.string());
  ASSERT_GT(pid, 0);
  int status = 0;
  const bool endedEarly = WaitFor(pid, std::chrono::milliseconds(2000), status);
  if (!endedEarly) kill(pid, SIGTERM);
  const bool ended = endedEarly || WaitFor(pid, std::chrono::milliseconds(1000), status);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  fs::remove_all(folder);
  ASSERT_FALSE(endedEarly) << "ended by itself, "
                           << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                   : "status " + std::to_string(status))
                           << "\n"
                           << Errors();
  ASSERT_TRUE(ended && WIFEXITED(status)) << "no clean quit on SIGTERM";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(Errors().find("error 3: cannot load Media/BW VO.wav (" +
                          (folder / "Media/BW VO.wav").string() + "): larger than 8 MiB\n"),
            std::string::npos)
      << Errors();
}

}  // namespace
