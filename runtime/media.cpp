// Sprites, animation strips and the working folder.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/media_file.h"
#include "runtime/png_load.h"
#include "runtime/runtime.h"
#include "runtime/state.h"

using rt::RuntimeState;

void LOADSPRITE(const std::string& path, double id) {
  std::shared_ptr<Image> sprite;
  std::string why;
  try {
    Surface picture;
    if (LoadPng(path, picture, why)) sprite = std::make_shared<Image>(std::move(picture));
  } catch (const std::bad_alloc&) {
    why = "out of memory for its picture";
  }
  if (!sprite) {
    ReportError(3, "cannot load " + AboutFile(path, why));
    sprite = std::make_shared<Image>();  // an empty slot draws nothing
  }
  RuntimeState().sprites[INT(id)] = std::move(sprite);
}

namespace {

// Frames numbered from 0 left to right, then top to bottom; what does not fill a whole frame
// at the right and bottom edges is left out.
void CutFrames(const Surface& sheet, int fw, int fh, rt::Anim& anim) {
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
}

}  // namespace

void LOADANIM(const std::string& path, double id, double frameWidth, double frameHeight,
              double framesDrawn) {
  rt::Anim anim;
  const int fw = INT(frameWidth), fh = INT(frameHeight);
  const std::string frames =
      "frames of " + std::to_string(fw) + " by " + std::to_string(fh) + " pixels";
  Surface sheet;
  std::string why;
  bool cut = false;
  try {
    cut = LoadPng(path, sheet, why) && fw > 0 && fh > 0;
    if (cut) CutFrames(sheet, fw, fh, anim);
  } catch (const std::bad_alloc&) {
    anim = rt::Anim();  // what was cut so far is let go before anything is said
    sheet = Surface();
    cut = false;
    why = "out of memory cutting it into " + frames;
  }
  if (!why.empty()) {
    ReportError(3, "cannot load " + AboutFile(path, why));
  } else if (!cut) {
    ReportError(3, "cannot cut " + AboutFile(path, frames));
  } else if (double(anim.frames.size()) < framesDrawn) {
    // The strip keeps what it has; the frames it lacks draw nothing.
    ReportError(3, AboutFile(path, "holds " + std::to_string(anim.frames.size()) + " " + frames +
                                       ", but the game draws " + std::to_string(INT(framesDrawn))));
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
