/*
 * Walks the shared pebble cursor past occupied slots, meaning any with a state above zero.
 */
#include "match/free_slot_search.h"

#include "frame/data.h"

void FreeSlotSearch() {
  while (Pebble[PebC].State > 0) {
    PebC = PebC + 1;
    if (PebC == 100) PebC = 0;
  }
}
