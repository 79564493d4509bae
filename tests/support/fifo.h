// FIFOs in place of media files. Opening one for reading waits for a writer, so a call that
// ought to refuse it runs on a thread of its own; when it has not returned in time, the test
// plays the writer, which lets the call go on, and the test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace testfifo {

inline bool Make(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0644) == 0; }

// True when `call` returned within `limit`. Either way it has returned when this does.
inline bool ReturnsInTime(const std::function<void()>& call,
                          const std::vector<std::filesystem::path>& fifos,
                          std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::thread worker([&] {
    call();
    done.set_value();
  });
  const bool inTime = finished.wait_for(limit) == std::future_status::ready;
  // A reader blocked in open() goes on once a writer opens; it then reads an empty file.
  for (int round = 0; finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready;
       ++round) {
    if (round == 600) {
      std::fprintf(stderr, "still blocked after 30 s more, even with a writer\n");
      std::abort();
    }
    for (const auto& fifo : fifos) {
      int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    }
  }
  worker.join();
  return inTime;
}

}  // namespace testfifo
