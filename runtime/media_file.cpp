// Opening and reading media files: regular files only, opened without blocking, with a size
// checked before any byte is read and the reason whenever a file is refused.

#include "runtime/media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenMediaFile(const std::string& path, std::string& why) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    close(fd);
    return -1;
  }
  // Reads of a regular file never block anyway; the flag only matters to whoever reads next.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& why,
                   uint64_t maxBytes) {
  const int fd = OpenMediaFile(path, why);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    why = std::strerror(errno);
  } else if (uint64_t(st.st_size) > maxBytes) {
    why = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
    ok = false;
  }
  data.clear();
  uint8_t buffer[65536];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ok = false;
    } else if (n == 0) {
      break;
    } else if (data.size() + size_t(n) > maxBytes) {
      why = "larger than " + std::to_string(maxBytes >> 20) + " MiB";  // it grew meanwhile
      ok = false;
    } else {
      data.insert(data.end(), buffer, buffer + n);
    }
  }
  close(fd);
  return ok;
}

std::string FullPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[4096];
  if (!getcwd(here, sizeof here)) return path;
  return std::string(here) + (here[1] ? "/" : "") + path;
}

std::string AboutFile(const std::string& path, const std::string& why) {
  return path + " (" + FullPath(path) + "): " + why;
}
