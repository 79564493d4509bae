// The pebble-slot cursor's search, shared by a throw and by each pebble a hit scatters.
#pragma once

// Moves PebC onto the first free pool slot at or after it, wrapping from 99 to 0. Only ever
// run for a player who holds a pebble: the pool then always has a free slot.
void FreeSlotSearch();
