// Media files as the runtime reads them: a regular file or nothing, never a wait on a FIFO or
// a device, never more bytes than the caller can use, and a reason whenever a file is refused.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// An open descriptor of a regular file, or -1 with `why` set: the system's error, or "not a
// regular file". Opens without blocking, so a FIFO in the file's place is refused at once.
int OpenMediaFile(const std::string& path, std::string& why);

// The whole file when it is a regular file of at most `maxBytes`, else false with `why` set.
// The size is checked before anything is read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& why,
                   uint64_t maxBytes = std::numeric_limits<uint64_t>::max());

// How an error line names a file: as the game names it, then in full from the working folder
// (where the program looked), then why: "Media/a.png (/home/x/Media/a.png): why".
std::string AboutFile(const std::string& path, const std::string& why);
std::string FullPath(const std::string& path);
