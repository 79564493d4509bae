// Heap allocations made by the whole benchmark program so far (every operator new).
// The counting operator new lives in screens_bench.cpp.
#pragma once

#include <cstdint>

uint64_t HeapAllocations();
