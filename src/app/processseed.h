#pragma once

#include <QByteArray>
#include <QTime>

// The one seed of the process's random numbers, which every lattice draws from: the milliseconds
// since local midnight, so that each start shows a run of its own. PLUMBO_SEED, a decimal number,
// pins it instead: a seam for tests, which then know what a run will show.
struct ProcessSeed
{
    // The pinned number where the text is a decimal number from 0 to 4294967295; else the time's
    // milliseconds since midnight, 0 for a time the clock could not give.
    static unsigned choose(const QByteArray &pinned, const QTime &now);
    // Seeds the C library's generator from PLUMBO_SEED and the clock.
    static void apply();
};
