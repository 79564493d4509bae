// What the fuzz targets share: the fuzzer's bytes become a media file on disk, and the
// outcome of loading it must be one of the two the game knows: a usable slot and no report,
// or exactly one error 3 that names the file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/headless/headless.h"
#include "runtime/runtime.h"

namespace fuzz {

// Stops the run loudly: libFuzzer saves the input that got here.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "contract broken: %s\n", what);
  std::abort();
}

// A file in a private folder (in memory where the system offers one), made once per process
// and removed when the run ends. Its name is the one the first call gives (the music loader
// takes the kind of music from it).
inline std::string& Folder() {
  static std::string folder;
  return folder;
}

inline std::string& Path() {
  static std::string path;
  return path;
}

inline const std::string& FilePath(const char* name) {
  static const std::string& path = [name]() -> const std::string& {
    char folder[] = "/dev/shm/brackwen-fuzz-XXXXXX";
    char fallback[] = "/tmp/brackwen-fuzz-XXXXXX";
    const char* made = mkdtemp(folder);
    if (!made) made = mkdtemp(fallback);
    if (!made) Broken("no temporary folder");
    Folder() = made;
    Path() = Folder() + "/" + name;
    std::atexit([] {
      unlink(Path().c_str());
      rmdir(Folder().c_str());
    });
    headless::Start();
    return Path();
  }();
  return path;
}

inline const std::string& WriteFile(const uint8_t* data, size_t size,
                                    const char* name = "media.png") {
  const std::string& path = FilePath(name);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Broken("cannot write the media file");
  if (size > 0 && std::fwrite(data, 1, size, f) != size) Broken("short write");
  std::fclose(f);
  return path;
}

// True when the load was clean; false after exactly one error 3 naming the file.
inline bool LoadedCleanly(const std::string& path,
                          const std::vector<headless::ErrorReport>& errors = headless::Errors()) {
  if (errors.empty()) return true;
  if (errors.size() != 1) Broken("more than one report for one file");
  if (errors[0].code != 3) Broken("a report other than error 3");
  if (errors[0].what.find(path) == std::string::npos) Broken("the report does not name the file");
  return false;
}

}  // namespace fuzz
