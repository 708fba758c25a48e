#pragma once

#include "sim/qvgrid.h"
#include "sim/qvpipe.h"

#include <QtTest>

#include <cstdlib>
#include <set>

inline int cellNumber(int i, int j, int k)
{
    return i + 11 * (j + 11 * k);
}

// Steps the pipe from its current state into the given cell numbers, in order, by occupying every
// other free choice for the moment of the step. Leaves the lattice as the pipe alone made it.
inline void forcePath(QvGrid &grid, QvPipe &pipe, const std::vector<int> &numbers)
{
    std::vector<QvCell> &cells = grid.cells();
    for (int target : numbers) {
        std::vector<int> blocked;
        auto block = [&](int n) {
            if (n != target && !cells[size_t(n)].occupied) {
                cells[size_t(n)].occupied = true;
                blocked.push_back(n);
            }
        };
        if (pipe.path().empty()) {
            for (int n = 0; n < grid.side(); ++n)
                block(n);
        } else {
            const QvCell &c = *pipe.path().back();
            for (int n : QvPipe::candidates(grid, c.i, c.j, c.k))
                block(n);
        }
        QVERIFY(pipe.step());
        for (int n : blocked)
            cells[size_t(n)].occupied = false;
        QCOMPARE(pipe.path().back(), &cells[size_t(target)]);
    }
}

// The lattice's invariants: occupied exactly where some path is, paths are chains of lattice
// neighbours, and no cell lies on two paths or twice on one.
inline void verifyInvariants(const QvGrid &grid)
{
    std::set<const QvCell *> onPaths;
    for (const QSharedPointer<QvPipe> &pipe : grid.pipes()) {
        const QvPipe::Path &path = pipe->path();
        for (size_t t = 0; t < path.size(); ++t) {
            QVERIFY2(onPaths.insert(path[t]).second, "a cell lies on two paths");
            if (t > 0) {
                const QvCell &a = *path[t - 1];
                const QvCell &b = *path[t];
                QCOMPARE(std::abs(a.i - b.i) + std::abs(a.j - b.j) + std::abs(a.k - b.k), 1);
            }
        }
    }
    for (const QvCell &cell : grid.cells())
        QCOMPARE(cell.occupied, onPaths.count(&cell) == 1);
}
