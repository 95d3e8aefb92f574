#pragma once

#include <cstddef>

namespace vandri::fuzz {

// The most memory held at once, from the allocation functions of this program (operator new and
// the XML reader's), since the last reset: what one input costs at its worst.
void ResetPeakMemory();
std::size_t PeakMemorySinceReset();

}  // namespace vandri::fuzz
