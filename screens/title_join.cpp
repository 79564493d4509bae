#include "frame/data.h"
#include "screens/title.h"

void TitleJoining(double& JoinLockout) {
  if (JoinLockout > 0) {
    JoinLockout = JoinLockout - 1;
    return;
  }
  // Lower sources first, so two presses in one frame fill the slots in source order.
  for (int k = 0; k < 6; ++k) {
    bool fire = Inp[k].Fire1 == InpJustPressed || Inp[k].Fire2 == InpJustPressed;
    if (n < 4 && fire && Inp[k].Owner == InpFree) {
      Plyr[n].InpNum = k;
      Inp[k].Owner = n;
      Plyr[n].State = PlyrJoined;
      Option[n] = OptionName;
      n = n + 1;
    }
  }
}
