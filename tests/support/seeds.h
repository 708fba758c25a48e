#pragma once

#include "sim/qvgrid.h"

#include <QtTest>

#include <cstdlib>

// A seed per pipe count whose first run of pipes is long: a process started with PLUMBO_SEED set
// to it builds its one lattice first thing and grows it for at least `frames` frames (at twenty a
// second, 24 s or more) before a run can end and clear the picture. A check that looks at a
// single window within that time sees pipes that only grow, so one look suffices. The best of the
// first 300,000 seeds for each count; tst_simulation checks this system's and tst_windows, under
// Wine, Windows'. The shell scripts name the seed of four pipes, which tst_simulation holds to
// these.
struct PinnedSeed
{
    unsigned seed;
    int frames;
};

// Each C library's generator makes its own runs: Windows' differs from this system's.
enum class CLibrary { ThisSystem, Windows };

// Counts 0 to 11, as the lattice clamps them.
inline PinnedSeed pinnedSeed(int pipes, CLibrary library = CLibrary::ThisSystem)
{
    static const PinnedSeed glibc[] = { { 1, 0 }, { 266686, 836 }, { 217675, 769 }, { 92356, 728 },
        { 35713, 745 }, { 144008, 600 }, { 212959, 643 }, { 277241, 596 }, { 182069, 559 },
        { 28363, 542 }, { 124201, 533 }, { 127016, 564 } };
    static const PinnedSeed microsoft[] = { { 1, 0 }, { 218989, 864 }, { 70997, 754 },
        { 196408, 716 }, { 68046, 714 }, { 203636, 676 }, { 231395, 632 }, { 34430, 634 },
        { 20754, 669 }, { 3380, 537 }, { 250916, 503 }, { 240982, 483 } };
#ifdef Q_OS_WIN
    Q_UNUSED(library)
    const bool windows = true;
#else
    const bool windows = library == CLibrary::Windows;
#endif
    const int count = pipes < 0 ? 0 : pipes > 11 ? 11 : pipes;
    return (windows ? microsoft : glibc)[count];
}

// Frames the first run lasts of a lattice of that many pipes built right after srand(seed), as a
// view builds its one lattice; at most limit.
inline int firstRunFrames(unsigned seed, int pipes, int limit = 100000)
{
    std::srand(seed);
    QvGrid grid(pipes, true, false);
    int frames = 0;
    while (frames < limit && !grid.stepFrame())
        ++frames;
    return frames;
}

// A row per pipe count, and the check of its seed, for the tests of each system's generator.
inline void addPinnedSeedRows()
{
    QTest::addColumn<int>("pipes");
    for (int pipes = 1; pipes <= 11; ++pipes)
        QTest::newRow(qPrintable(QString::number(pipes) + (pipes == 1 ? " pipe" : " pipes")))
            << pipes;
}

inline void verifyPinnedSeed(int pipes)
{
    const PinnedSeed pinned = pinnedSeed(pipes);
    QCOMPARE(firstRunFrames(pinned.seed, pipes, pinned.frames), pinned.frames);
}
