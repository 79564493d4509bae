// Replays: scripted games (a seed and the scripted player's inputs) run through the title
// screen, the match and the judgement screen, twice over, and the shared game data after
// every frame is compared with a golden trace in tests/golden/replays/. The first frame that
// departs from its trace is named with the fields that differ, so a change of behaviour shows
// where it starts. See tests/golden/replays/README.md before regenerating a trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/data.h"
#include "frame/main.h"
#include "runtime/headless/headless.h"
#include "tests/support/scripted_game.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a over the bit patterns of the values, folded to 32 bits.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    // Each byte is XORed into the running value, which is then multiplied with unsigned 64-bit
    // wraparound, so the order of bytes matters as well as their values.
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // The double's object bytes are hashed, not its numeric value, so 0.0 and -0.0 give different
  // hashes even though they compare equal.
  void Add(double v) { Bytes(&v, sizeof v); }
  void Add(const std::string& s) {
    Bytes(s.data(), s.size());
    // A zero byte after each string keeps element boundaries apart, so the pair "ab", "c" hashes
    // differently from "a", "bc".
    Bytes("", 1);
  }
  // The top 32 bits are XORed onto the bottom 32 before truncating, so every input byte can reach
  // the result.
  uint32_t Value() const { return uint32_t(h ^ (h >> 32)); }
};

// One field of the shared data: a plain global, or one field across every element of an array.
struct Field {
  std::string name;
  // Both callables read the live globals each time they are called, so they describe the state at
  // the moment of the call; values is only called to explain a departure, while hash is called for
  // every field on every frame.
  std::function<std::vector<double>()> values;
  std::function<uint32_t()> hash;
};

// Uses 17 significant digits so a double prints with enough digits to tell it from its neighbours.
// A single value prints bare. Arrays of up to 16 print every element, so {1, 0} gives "[1 0]".
// Longer arrays list only non-zero elements with their index, so 20 elements with only element 5
// at 2.5 give "[5:2.5]", and an all-zero long array gives "[]".
std::string Show(const std::vector<double>& values) {
  std::ostringstream out;
  out.precision(17);
  if (values.size() == 1) {
    out << values[0];
    return out.str();
  }
  // Long arrays: only the elements that are not 0.
  const bool sparse = values.size() > 16;
  out << "[";
  bool first = true;
  for (size_t i = 0; i < values.size(); ++i) {
    if (sparse && values[i] == 0) continue;
    out << (first ? "" : " ");
    if (sparse) out << i << ":";
    out << values[i];
    first = false;
  }
  out << "]";
  return out.str();
}

// Keeps the global's address rather than its value, so each later call reads what the game has
// written since.
Field Plain(const char* name, const double& global) {
  const double* g = &global;
  return {name, [g] { return std::vector<double>{*g}; },
          [g] {
            Hasher h;
            h.Add(*g);
            return h.Value();
          }};
}

// The array is captured by reference and a.Size() is read on every call. The hash callable calls
// values afresh, so it hashes every element of the member in index order.
template <typename T, int N>
Field Member(const std::string& array, GameArray<T, N>& a, const char* member, double T::*m) {
  auto values = [&a, m] {
    std::vector<double> v;
    for (int i = 0; i < a.Size(); ++i) v.push_back(a[i].*m);
    return v;
  };
  return {array + "." + member, values, [values] {
            Hasher h;
            for (double v : values()) h.Add(v);
            return h.Value();
          }};
}

template <int N>
Field Numbers(const char* name, GameArray<double, N>& a) {
  auto values = [&a] {
    std::vector<double> v;
    for (int i = 0; i < a.Size(); ++i) v.push_back(a[i]);
    return v;
  };
  return {name, values, [values] {
            Hasher h;
            for (double v : values()) h.Add(v);
            return h.Value();
          }};
}

// The push order here sets the order in which departing fields are listed, while the trace files
// list fields by name, because Hashes is a sorted map. Each macro stringizes its argument, giving
// names such as "Plyr.State".
std::vector<Field> AllFields() {
  std::vector<Field> f;
#define PLYR(m) f.push_back(Member("Plyr", Plyr, #m, &TYPEplyr::m))
  PLYR(State), PLYR(X), PLYR(Y), PLYR(Speed), PLYR(YSpeed), PLYR(Facing), PLYR(Pebbles);
  PLYR(HitTime), PLYR(Spare1), PLYR(Spare2), PLYR(Spare3), PLYR(InpNum), PLYR(Colour1);
  PLYR(Colour2), PLYR(Outfit), PLYR(NameNum);
#undef PLYR
#define INP(m) f.push_back(Member("Inp", Inp, #m, &TYPEinp::m))
  INP(Up), INP(Down), INP(Left), INP(Right), INP(Fire1), INP(Fire2), INP(Spare1), INP(Spare2);
  INP(Owner);
#undef INP
#define PEB(m) f.push_back(Member("Pebble", Pebble, #m, &TYPEpebble::m))
  PEB(State), PEB(X), PEB(Y), PEB(XSpeed), PEB(YSpeed), PEB(Owner);
#undef PEB
#define PART(m) f.push_back(Member("Particle", Particle, #m, &TYPEparticle::m))
  PART(Life), PART(X), PART(Y), PART(XSpeed), PART(YSpeed), PART(Red), PART(Green), PART(Blue);
#undef PART
#define SCORE(m) f.push_back(Member("ScoreFloat", ScoreFloat, #m, &TYPEscorefloat::m))
  SCORE(Active), SCORE(X), SCORE(Y), SCORE(Value), SCORE(Life);
#undef SCORE
  f.push_back(Numbers("Option", Option));
  f.push_back(Numbers("OptionY", OptionY));
  // The shown value is only the count of names, but the hash covers the text of every name. A
  // departure in the text alone can therefore show an unchanged count.
  f.push_back({"Names_Str", [] { return std::vector<double>{double(Names_Str.Size())}; },
               [] {
                 Hasher h;
                 for (int i = 0; i < Names_Str.Size(); ++i) h.Add(Names_Str[i]);
                 return h.Value();
               }});
  f.push_back({"Arena",
               [] {
                 // The shown value sums every cell over 5 by 20 by 13, while the hash takes each
                 // cell in order. Moving a solid cell changes the hash but can leave the shown sum
                 // the same.
                 double solid = 0;
                 for (int l = 0; l < 5; ++l)
                   for (int c = 0; c < 20; ++c)
                     for (int r = 0; r < 13; ++r) solid += Arena(l, c, r);
                 return std::vector<double>{solid};
               },
               [] {
                 Hasher h;
                 for (int l = 0; l < 5; ++l)
                   for (int c = 0; c < 20; ++c)
                     for (int r = 0; r < 13; ++r) h.Add(Arena(l, c, r));
                 return h.Value();
               }});
#define G(g) f.push_back(Plain(#g, g))
  G(GameState), G(DisplayW), G(DisplayH), G(DisplayWOff), G(DisplayHOff), G(TargetScreenRatio);
  G(ScreenRatio), G(ScreenRatioDiff), G(ScreenShake), G(ParticleMax), G(ParticleCount), G(Time);
  G(TimeSplit), G(PebC), G(PlayPickup1), G(PlayPickup2), G(PlayPickup3), G(PlayPickup4);
  G(PlayHit), G(ReadyGoTime), G(OptionFlash), G(n), G(j), G(x), G(y), G(z);
#undef G
  return f;
}

struct Replay {
  const char* name;
  uint64_t seed;
  scripted::Plan plan;
  // This is the number of frames to show before the run is stopped, and it must equal the "frames"
  // header of the trace.
  long frames;
};

// googletest calls this to print the parameter in failure messages.
void PrintTo(const Replay& r, std::ostream* os) { *os << r.name; }

fs::path TracePath(const Replay& r) {
  // Built from the source folder rather than the working folder, because the run changes the
  // working folder.
  return fs::path(BRACKWEN_SOURCE_DIR) / "tests" / "golden" / "replays" /
         (std::string(r.name) + ".trace");
}

// A trace: for every frame, the hash of each field that changed since the frame before (all
// of them in frame 1). Frames in which nothing changed have no line.
using Hashes = std::map<std::string, uint32_t>;
struct Trace {
  long frames = 0;
  std::map<long, Hashes> changes;
};

// Blank lines and lines starting with '#' are skipped, and "frames N" sets the frame count. Every
// other line is a frame number followed by name=hex pairs, so "12 Time=0000002a" sets
// changes[12]["Time"] to 0x2a. The function returns false when the file cannot be opened or no
// positive frame count was read.
bool ReadTrace(const fs::path& path, Trace& trace) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "frames") {
      words >> trace.frames;
      continue;
    }
    Hashes& h = trace.changes[std::stol(first)];
    std::string item;
    while (words >> item) {
      const size_t eq = item.find('=');
      h[item.substr(0, eq)] = uint32_t(std::stoul(item.substr(eq + 1), nullptr, 16));
    }
  }
  return trace.frames > 0;
}

// Each frame is written as a delta against the frame before. Since last starts empty, frame 1
// lists every field. Frame numbers are written from 1, matching the numbers the OnFrame hook
// receives.
void WriteTrace(const fs::path& path, const Replay& r, const std::vector<Hashes>& frames) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path);
  out << "# Replay " << r.name << ": RND seed " << r.seed << ", input seed " << r.plan.inputSeed
      << ", sources";
  for (int s : r.plan.sources) out << " " << s;
  out << ".\n# Per frame, the hash of every field of the shared game data that changed.\n"
      << "# Regenerate only as tests/golden/replays/README.md says.\n"
      << "frames " << frames.size() << "\n";
  Hashes last;
  // "%08x" of a 32-bit value needs at most 8 characters plus the terminator.
  char hex[16];
  for (size_t k = 0; k < frames.size(); ++k) {
    std::string line;
    for (const auto& [name, hash] : frames[k]) {
      auto it = last.find(name);
      if (it != last.end() && it->second == hash) continue;
      std::snprintf(hex, sizeof hex, "%08x", hash);
      line += " " + name + "=" + hex;
    }
    // A frame with no changes writes no line; the comparison carries earlier hashes forward, so a
    // missing line means "unchanged".
    if (!line.empty()) out << k + 1 << line << "\n";
    last = frames[k];
  }
}

class ReplayTest : public testing::TestWithParam<Replay> {
 protected:
  void SetUp() override { before_ = fs::current_path(); }
  // Clears the hook and the stop count and restores the working folder, so later tests in the same
  // process do not inherit this run's state.
  void TearDown() override {
    headless::OnFrame(nullptr);
    headless::StopAfter(0);
    fs::current_path(before_);
  }
  fs::path before_;
};

TEST_P(ReplayTest, SharedDataFollowsTheGoldenTrace) {
  const Replay& r = GetParam();
  // When the variable is set, no trace is read; every frame's hashes are recorded and written out
  // instead of compared.
  const bool regenerate = std::getenv("BRACKWEN_REGENERATE_GOLDEN") != nullptr;
  Trace golden;
  if (!regenerate) {
    ASSERT_TRUE(ReadTrace(TracePath(r), golden))
        << "no trace at " << TracePath(r) << "; see tests/golden/replays/README.md";
    ASSERT_EQ(golden.frames, r.frames) << "the trace is for another script";
  }

  headless::Options options;
  options.seed = r.seed;
  options.workingFolder = BRACKWEN_SOURCE_DIR;  // the game's own Media folder
  headless::Start(options);
  ArrayRangeThrows = true;
  ResetGameData();
  StartUp();

  const std::vector<Field> fields = AllFields();
  scripted::Driver driver(r.plan);
  std::vector<Hashes> recorded;
  Hashes expected;
  std::string departure;
  // After each frame, every field is hashed. In comparison mode, the frame's trace line, if any,
  // is merged into expected, which accumulates over frames; then every field is compared. Because
  // operator[] inserts zero, a field the trace never names is expected to hash to 0. Only the
  // first departing frame is recorded, and later frames skip the comparison.
  headless::OnFrame([&](long frame) {
    Hashes now;
    for (const Field& f : fields) now[f.name] = f.hash();
    if (regenerate) {
      recorded.push_back(now);
    } else if (departure.empty()) {
      if (auto it = golden.changes.find(frame); it != golden.changes.end()) {
        for (const auto& [name, hash] : it->second) expected[name] = hash;
      }
      std::ostringstream out;
      for (const Field& f : fields) {
        if (expected[f.name] != now[f.name]) {
          out << "\n  " << f.name << " departs; this run has " << Show(f.values());
        }
      }
      if (!out.str().empty()) {
        departure = "frame " + std::to_string(frame) + " (GameState " +
                    std::to_string(int(GameState)) + ") departs from the trace:" + out.str();
      }
    }
    // Called on every frame, even after a departure, so the script keeps playing until the stop.
    driver.AfterFrame();
  });
  // As the runtime tests show, the hook runs for the last frame before SHOWSCREEN throws StopRun,
  // which is the only way ScreenLoop ends here.
  headless::StopAfter(r.frames);
  EXPECT_THROW(ScreenLoop(), headless::StopRun);
  EXPECT_EQ(headless::FramesShown(), r.frames);

  // The script does play through every screen and back, twice.
  EXPECT_GE(driver.Cycles(), 2);
  // The first four screens must be the title, the match, the judgement and the title again.
  EXPECT_EQ(std::vector<int>(driver.Screens().begin(), driver.Screens().begin() + 4),
            (std::vector<int>{1, 2, 3, 1}));

  if (regenerate) {
    WriteTrace(TracePath(r), r, recorded);
    std::printf("wrote %s\n", TracePath(r).string().c_str());
    return;
  }
  // Reported without aborting, so the checks above still run.
  if (!departure.empty()) ADD_FAILURE() << r.name << ": " << departure;
}

// About 1,420 frames make one cycle with these scripts: join, choose and count down on the
// title screen, a match of 1,001 frames, the count and the verdict on the judgement screen.
INSTANTIATE_TEST_SUITE_P(
    Golden, ReplayTest,
    testing::Values(Replay{"one_player_keys", 1, {{5}, 101, 8}, 3000},
                    Replay{"two_players_keys", 2, {{4, 5}, 202, 5}, 3000},
                    Replay{"four_players_pads_and_keys", 3, {{0, 5, 1, 4}, 303, 12}, 3000}),
    [](const testing::TestParamInfo<Replay>& info) { return info.param.name; });

}  // namespace
