/*
 * Loads one start-up media file into its slot, choosing the loader by kind: animation strips are
 * cut into 32-by-32 frames, and each sound gets four voices.
 */
#include "frame/media.h"

void LoadMediaFile(const MediaFile& file) {
  switch (file.kind) {
    case MediaKind::Font:
      LOADFONT(file.path, file.slot);
      return;
    case MediaKind::Anim:
      LOADANIM(file.path, file.slot, AnimFrameSize, AnimFrameSize, AnimFramesDrawn);
      return;
    case MediaKind::Sprite:
      LOADSPRITE(file.path, file.slot);
      return;
    case MediaKind::Sound:
      LOADSOUND(file.path, file.slot, SoundVoices);
      return;
  }
}
