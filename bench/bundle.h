// A working folder laid out as an application bundle (Contents/Resources/Media, linked to the
// tree's media), so the game's start-up finds its media the way a player's copy does and
// reports no missing folder every time a benchmark starts it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string BundleFolder() {
  static const std::string folder = [] {
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("brackwen_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);  // left by an earlier program of the same id
    std::filesystem::create_directories(root / "Contents" / "Resources");
    std::filesystem::create_directory_symlink(std::filesystem::path(BRACKWEN_SOURCE_DIR) / "Media",
                                              root / "Contents" / "Resources" / "Media");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    });
    return root.string();
  }();
  return folder;
}
