#include "core/session/LargeBlocks.h"

#include <malloc.h>

namespace vandri {

void KeepLargeBlocksApart() {
  // Setting it fixes it: the library no longer moves it.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

}  // namespace vandri
