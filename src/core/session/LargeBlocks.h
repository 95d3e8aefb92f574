#pragma once

namespace vandri {

// Blocks of 256 KiB and more (an answer's body, the catalogue's tables while they grow) are
// mapped on their own and given back to the system when freed. Left to itself, glibc raises
// that threshold after the first such block is freed, and the next ones come from the heap,
// where what they leave behind stays resident. Each front calls this at start.
void KeepLargeBlocksApart();

}  // namespace vandri
