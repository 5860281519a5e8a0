#pragma once

#include <cstddef>

// The bytes the process holds through new and delete (this test binary
// replaces them to count), whoever allocated them: the program's records,
// texts and lists among them.
size_t HeldHeapBytes();
