// Sprites, animation strips and the working folder.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/media_file.h"
#include "runtime/png_load.h"
#include "runtime/runtime.h"
#include "runtime/state.h"

using rt::RuntimeState;

void LOADSPRITE(const std::string& path, double id) {
  Surface picture;
  std::string why;
  if (!LoadPng(path, picture, why)) {
    ReportError(3, "cannot load " + AboutFile(path, why));
    RuntimeState().sprites[INT(id)] = std::make_shared<Image>();  // an empty slot draws nothing
    return;
  }
  RuntimeState().sprites[INT(id)] = std::make_shared<Image>(std::move(picture));
}

void LOADANIM(const std::string& path, double id, double frameWidth, double frameHeight,
              double framesDrawn) {
  rt::Anim anim;
  const int fw = INT(frameWidth), fh = INT(frameHeight);
  Surface sheet;
  std::string why;
  if (!LoadPng(path, sheet, why)) {
    ReportError(3, "cannot load " + AboutFile(path, why));
  } else if (fw <= 0 || fh <= 0) {
    ReportError(3, "cannot cut " + AboutFile(path, "frames of " + std::to_string(fw) + " by " +
                                                       std::to_string(fh) + " pixels"));
  } else {
    for (int row = 0; row + fh <= sheet.height; row += fh) {
      for (int col = 0; col + fw <= sheet.width; col += fw) {
        Surface frame(fw, fh);
        for (int y = 0; y < fh; ++y) {
          const uint32_t* src = &sheet.pixels[size_t(row + y) * size_t(sheet.width) + size_t(col)];
          std::copy(src, src + fw, &frame.pixels[size_t(y) * size_t(fw)]);
        }
        anim.frames.push_back(std::make_shared<Image>(std::move(frame)));
      }
    }
    // The strip keeps what it has; the frames it lacks draw nothing.
    if (double(anim.frames.size()) < framesDrawn) {
      ReportError(3, AboutFile(path, "holds " + std::to_string(anim.frames.size()) + " frames of " +
                                         std::to_string(fw) + " by " + std::to_string(fh) +
                                         " pixels, but the game draws " +
                                         std::to_string(INT(framesDrawn))));
    }
  }
  RuntimeState().anims[INT(id)] = std::move(anim);
}

int DOESFILEEXIST(const std::string& path) {
  std::string why;
  const int fd = OpenMediaFile(path, why);
  if (fd < 0) return 0;
  close(fd);
  return 1;
}

int SETCURRENTDIR(const std::string& path) {
  if (!path.empty() && chdir(path.c_str()) == 0) return 1;
  const int error = path.empty() ? ENOENT : errno;
  if (error == ENOENT) {
    // Every start outside an application bundle comes here: worth a line, but no fault.
    ReportError(
        3, "note: there is no folder " + FullPath(path) + ", so the working folder stays as it is");
  } else {
    ReportError(3, "cannot change the working folder to " + AboutFile(path, std::strerror(error)));
  }
  return 0;
}
