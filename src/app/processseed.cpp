/*
 * Picks the seed in choose(), then apply() hands it to the C library.
 */
#include "app/processseed.h"

#include <cstdlib>

unsigned ProcessSeed::choose(const QByteArray &pinned, const QTime &now)
{
    bool decimal = !pinned.isEmpty();
    for (const char c : pinned)
        decimal = decimal && c >= '0' && c <= '9';
    bool fits = false;
    // "4294967296" is all digits but overflows, so fits stays false and the clock decides.
    const unsigned number = decimal ? pinned.toUInt(&fits, 10) : 0u;
    if (decimal && fits)
        return number;
    return now.isValid() ? unsigned(now.msecsSinceStartOfDay()) : 0u;
}

void ProcessSeed::apply()
{
    std::srand(choose(qgetenv("PLUMBO_SEED"), QTime::currentTime()));
}
