#pragma once

#include <cstddef>

// Fresh memory's pages mapped in ahead of the writes that would otherwise
// fault them in one at a time: about 2.5 ms per megabyte on a virtual machine,
// against 0.4 ms for the same pages in one call. What the memory holds is left
// as it is, so this may run while another thread writes into it.
namespace MemoryPages {

// Whether mapInWritable() works here (Linux 5.14 and later).
[[nodiscard]] bool canMapIn();

// Maps in, writable, the whole pages inside [data, data + bytes). False when it
// could not; nothing is lost but the time.
bool mapInWritable(void *data, std::size_t bytes);

} // namespace MemoryPages
