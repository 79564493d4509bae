// Sprites, animation strips and the working folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "runtime/png_load.h"
#include "runtime/runtime.h"
#include "runtime/state.h"

using rt::RuntimeState;

void LOADSPRITE(const std::string& path, double id) {
  Surface picture;
  if (!LoadPng(path, picture)) {
    ReportError(3, "cannot load " + path);
    RuntimeState().sprites[INT(id)] = std::make_shared<Image>();  // an empty slot draws nothing
    return;
  }
  RuntimeState().sprites[INT(id)] = std::make_shared<Image>(std::move(picture));
}

void LOADANIM(const std::string& path, double id, double frameWidth, double frameHeight) {
  rt::Anim anim;
  anim.frameWidth = INT(frameWidth);
  anim.frameHeight = INT(frameHeight);
  Surface sheet;
  if (!LoadPng(path, sheet)) {
    ReportError(3, "cannot load " + path);
  } else if (anim.frameWidth <= 0 || anim.frameHeight <= 0) {
    ReportError(3, "cannot cut " + path + " into frames of " + std::to_string(anim.frameWidth) +
                       " by " + std::to_string(anim.frameHeight));
  } else {
    const int fw = anim.frameWidth, fh = anim.frameHeight;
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
  RuntimeState().anims[INT(id)] = std::move(anim);
}

int DOESFILEEXIST(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;  // a folder is no file
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

int SETCURRENTDIR(const std::string& path) {
  if (path.empty() || chdir(path.c_str()) != 0) {
    ReportError(3, "cannot change the working folder to " + path);
    return 0;
  }
  return 1;
}
