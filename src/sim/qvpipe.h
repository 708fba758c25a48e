#pragma once

#include <vector>

class QvGrid;
struct QvCell;

// One pipe: a self-avoiding path through the lattice that grows one cell per step.
class QvPipe
{
public:
    using Path = std::vector<QvCell *>; // oldest first; points into the lattice's cell array

    explicit QvPipe(QvGrid *grid);

    // True when the pipe took a cell (its start cell or a new one), false when it is boxed in.
    bool step();
    void reset();

    int colour() const { return m_colour; }
    const Path &path() const { return m_path; }

    // Free neighbours of cell (i, j, k) as cell numbers, in the order a random number picks from.
    static std::vector<int> candidates(const QvGrid &grid, int i, int j, int k);

private:
    QvGrid *m_grid; // not owned
    int m_colour;
    Path m_path;
};
