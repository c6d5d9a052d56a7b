#pragma once

#include <QtGlobal>

// The process's peak resident memory (VmHWM in /proc/self/status), and a way
// to start counting it afresh (Linux 4.0 and later), so a test can ask what
// one step took at its highest rather than what the whole run did.
namespace PeakMemory {

// Bytes; -1 when the system does not say.
[[nodiscard]] qint64 peakBytes();
[[nodiscard]] qint64 residentBytes();
// The peak becomes what is resident now. False when the system cannot.
bool reset();

} // namespace PeakMemory
