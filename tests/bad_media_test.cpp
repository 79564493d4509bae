// Start-up with damaged media: each file the game loads at start-up in turn missing, empty,
// cut off half-way or replaced by random bytes, and the whole Media folder missing; a sound far
// too large, a player strip too short, and a FIFO where the resource-folder rule looks. Every
// damaged file is reported as error 3 naming it, where it was looked for and why, and the game
// then plays a whole cycle (title, match, judgement, back to the title) on what is left,
// without crashing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "frame/data.h"
#include "frame/main.h"
#include "frame/media.h"
#include "runtime/headless/headless.h"
#include "tests/support/fifo.h"
#include "tests/support/pictures.h"
#include "tests/support/scripted_game.h"
#include "tests/support/wave_file.h"

namespace fs = std::filesystem;

namespace {

enum class Damage {
  kMissing,
  kEmpty,
  kTruncated,
  kRandom,
  kHuge,        // a valid sound, longer than any effect could be
  kShortStrip,  // a valid strip of 8 frames
  kFifoBeside,  // a FIFO beside Media/, where the resource-folder rule looks
};

struct Case {
  std::string file;  // as start-up loads it; empty: the whole Media folder is missing
  Damage damage;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.file.empty() ? "the Media folder" : c.file) << ", damage " << int(c.damage);
}

std::string Name(const testing::TestParamInfo<Case>& info) {
  if (info.param.file.empty()) return "WholeMediaFolderMissing";
  static const char* const kDamage[] = {"Missing", "Empty",      "Truncated", "Random",
                                        "Huge",    "ShortStrip", "FifoBeside"};
  std::string name = kDamage[int(info.param.damage)];
  for (char c : fs::path(info.param.file).filename().string()) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const MediaFile& file : StartUpMedia) {
    for (Damage d : {Damage::kMissing, Damage::kEmpty, Damage::kTruncated, Damage::kRandom}) {
      cases.push_back({file.path, d});
    }
  }
  cases.push_back({"", Damage::kMissing});
  cases.push_back({"Media/BW VO.wav", Damage::kHuge});
  cases.push_back({"Media/hero.png", Damage::kShortStrip});
  cases.push_back({"font.png", Damage::kFifoBeside});
  return cases;
}

// What the error line for the damaged file gives as the reason, where it is always the same.
std::string Reason(Damage damage) {
  switch (damage) {
    case Damage::kMissing:
      return std::strerror(ENOENT);
    case Damage::kHuge:
      return "larger than 8 MiB";
    case Damage::kShortStrip:
      return "holds 8 frames of 32 by 32 pixels, but the game draws 80";
    default:
      return "";
  }
}

void Spoil(const fs::path& file, Damage damage) {
  if (damage == Damage::kHuge) {
    testwave::WriteSparse(file, 9u << 20);  // 8-bit mono at 8 kHz: 20 minutes
    return;
  }
  if (damage == Damage::kShortStrip) {
    ASSERT_TRUE(testpics::WritePng(file.string(), Surface(4 * 32, 2 * 32)));
    return;
  }
  if (damage == Damage::kFifoBeside) {
    ASSERT_TRUE(testfifo::Make(file));
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  switch (damage) {
    case Damage::kMissing:
      fs::remove(file);
      return;
    case Damage::kEmpty:
      bytes.clear();
      break;
    case Damage::kTruncated:
      bytes.resize(bytes.size() / 2);
      break;
    case Damage::kRandom: {
      std::mt19937 gen(unsigned(bytes.size()));
      for (char& c : bytes) c = char(gen());
      break;
    }
    case Damage::kHuge:
    case Damage::kShortStrip:
    case Damage::kFifoBeside:
      return;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class BadMedia : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    before_ = fs::current_path();
    folder_ = fs::temp_directory_path() / ("brackwen-bad-media-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    if (!GetParam().file.empty()) {
      fs::copy(fs::path(BRACKWEN_SOURCE_DIR) / "Media", folder_ / "Media");
      Spoil(folder_ / GetParam().file, GetParam().damage);
    }
    headless::Options options;
    options.workingFolder = folder_.string();
    headless::Start(options);
    ArrayRangeThrows = true;
    ResetGameData();
  }
  void TearDown() override {
    headless::OnFrame(nullptr);
    headless::StopAfter(0);
    fs::current_path(before_);
    fs::remove_all(folder_);
  }

  fs::path before_, folder_;
};

TEST_P(BadMedia, ReportsErrorThreeNamingTheFileAndPlaysAWholeCycle) {
  const Damage damage = GetParam().damage;
  ASSERT_TRUE(testfifo::ReturnsInTime([] { StartUp(); }, {folder_ / "font.png"}))
      << "start-up waited for a writer";

  // The resource-folder rule always fails outside an application bundle, and says so as a
  // note; after it, one error 3 for each damaged file: the file, where it was looked for and,
  // where that is always the same, why.
  std::vector<std::string> expected;
  if (GetParam().file.empty()) {
    for (const MediaFile& file : StartUpMedia) expected.push_back(file.path);
  } else if (damage != Damage::kFifoBeside) {
    expected.push_back(GetParam().file);
  }
  const auto& errors = headless::Errors();
  ASSERT_EQ(errors.size(), 1 + expected.size());
  EXPECT_EQ(errors[0].what.rfind("note: ", 0), 0u) << errors[0].what;
  EXPECT_NE(errors[0].what.find((folder_ / "Contents/Resources").string()), std::string::npos)
      << errors[0].what;
  for (size_t k = 0; k < errors.size(); ++k) {
    EXPECT_EQ(errors[k].code, 3) << errors[k].what;
    if (k > 0) {
      const std::string& file = expected[k - 1];
      const std::string line = file + " (" + (folder_ / file).string() + "): " + Reason(damage);
      EXPECT_NE(errors[k].what.find(line), std::string::npos) << errors[k].what;
    }
  }

  // Two players on the keys: title, match, judgement and back to the title.
  scripted::Driver driver({{5, 4}, 11, 6});
  headless::OnFrame([&](long frame) {
    driver.AfterFrame();
    if (driver.Cycles() == 1) headless::StopAfter(frame);  // ends the run in this frame
  });
  headless::StopAfter(4000);  // a cycle takes about 1,500 frames
  EXPECT_THROW(ScreenLoop(), headless::StopRun);
  EXPECT_EQ(driver.Cycles(), 1) << "stuck on screen " << GameState;
  EXPECT_EQ(driver.Screens(), (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(headless::Errors().size(), 1 + expected.size()) << "nothing else went wrong";
}

INSTANTIATE_TEST_SUITE_P(Start, BadMedia, testing::ValuesIn(AllCases()), Name);

}  // namespace
