#include "desktop/helpers/heap_policy.h"

#include <cstdlib>  // brings in the C library's own macros (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace nedor {

bool keep_freed_memory() {
#if defined(__GLIBC__)
    // Blocks up to 64 MiB come from the heap, not from maps of their own that are
    // returned on every free, and free memory at the top of the heap is never trimmed.
    // The heap then stays as large as the largest frame needed: a few MiB.
    return mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024) == 1 && mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024) == 1;
#else
    return false;
#endif
}

}  // namespace nedor
