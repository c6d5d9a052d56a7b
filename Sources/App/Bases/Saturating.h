#pragma once

#include <QtGlobal>
#include <algorithm>
#include <limits>

// Arithmetic on values read back from files the user can edit: the result
// sticks at the ends of qint64 instead of wrapping around.
namespace Saturating {

[[nodiscard]] inline qint64 sub(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return result;
}

[[nodiscard]] inline qint64 add(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return result;
}

} // namespace Saturating
