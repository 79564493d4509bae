// Start-up with damaged media: each file the game loads at start-up in turn missing, empty,
// cut off half-way or replaced by random bytes, and the whole Media folder missing. Every
// damaged file is reported as error 3 naming it, and the game then plays a whole cycle
// (title, match, judgement, back to the title) on what is left, without crashing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "frame/data.h"
#include "frame/main.h"
#include "runtime/headless/headless.h"
#include "tests/support/scripted_game.h"

namespace fs = std::filesystem;

namespace {

// Every file start-up loads, in its order.
const char* const kStartUpFiles[] = {
    "font.png",       "font8.png",      "font64.png",       "hero.png",          "starburst.png",
    "platform.png",   "BW UI LR.wav",   "BW UI UpDown.wav", "BW Countdown.wav",  "BW VO.wav",
    "BW Jump1.wav",   "BW Jump2.wav",   "BW Jump3.wav",     "BW Jump4.wav",      "BW Pickup1.wav",
    "BW Pickup2.wav", "BW Pickup3.wav", "BW Pickup4.wav",   "BW PebbleDrop.wav",
};

enum class Damage { kMissing, kEmpty, kTruncated, kRandom };

struct Case {
  std::string file;  // empty: the whole Media folder is missing
  Damage damage;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.file.empty() ? "the Media folder" : c.file) << ", damage " << int(c.damage);
}

std::string Name(const testing::TestParamInfo<Case>& info) {
  if (info.param.file.empty()) return "WholeMediaFolderMissing";
  static const char* const kDamage[] = {"Missing", "Empty", "Truncated", "Random"};
  std::string name = kDamage[int(info.param.damage)];
  for (char c : info.param.file) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const char* file : kStartUpFiles) {
    for (Damage d : {Damage::kMissing, Damage::kEmpty, Damage::kTruncated, Damage::kRandom}) {
      cases.push_back({file, d});
    }
  }
  cases.push_back({"", Damage::kMissing});
  return cases;
}

void Spoil(const fs::path& file, Damage damage) {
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
      Spoil(folder_ / "Media" / GetParam().file, GetParam().damage);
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
  StartUp();

  // The resource-folder rule always fails outside an application bundle; after it, one
  // error 3 for each damaged file, naming it.
  std::vector<std::string> expected;
  if (GetParam().file.empty()) {
    for (const char* file : kStartUpFiles) expected.push_back(std::string("Media/") + file);
  } else {
    expected.push_back("Media/" + GetParam().file);
  }
  const auto& errors = headless::Errors();
  ASSERT_EQ(errors.size(), 1 + expected.size());
  EXPECT_NE(errors[0].what.find("Contents/Resources"), std::string::npos) << errors[0].what;
  for (size_t k = 0; k < errors.size(); ++k) {
    EXPECT_EQ(errors[k].code, 3) << errors[k].what;
    if (k > 0) {
      EXPECT_NE(errors[k].what.find(expected[k - 1]), std::string::npos) << errors[k].what;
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
