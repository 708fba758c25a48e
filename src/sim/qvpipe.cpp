/*
 * Grows a pipe through the lattice by a random walk that enters free cells only. The first step
 * after construction or reset() takes a start cell; later ones extend from the newest cell.
 * Occupancy lives in the grid's cells, so pipes block one another as well as themselves.
 */
#include "sim/qvpipe.h"

#include "sim/qvgrid.h"
#include "sim/qvmaterial.h"

#include <cstdlib>

QvPipe::QvPipe(QvGrid *grid)
    : m_grid(grid)
    , m_colour(std::rand() % QvMaterial::rowCount)
{
}

std::vector<int> QvPipe::candidates(const QvGrid &grid, int i, int j, int k)
{
    const int n = grid.side();
    const std::vector<QvCell> &cells = grid.cells();
    std::vector<int> result;
    result.reserve(6);
    auto consider = [&](bool inside, int a, int b, int c) {
        if (!inside)
            return;
        // The bounds test has to come first: past the edge, (11, 0, 0) would give number 11, which
        // is really cell (0, 1, 0).
        const int number = a + n * (b + n * c);
        if (!cells[size_t(number)].occupied)
            result.push_back(number);
    };
    consider(i - 1 >= 0, i - 1, j, k);
    consider(i + 1 < n, i + 1, j, k);
    consider(j - 1 >= 0, i, j - 1, k);
    consider(j + 1 < n, i, j + 1, k);
    consider(k - 1 >= 0, i, j, k - 1);
    consider(k + 1 < n, i, j, k + 1);
    return result;
}

bool QvPipe::step()
{
    std::vector<QvCell> &cells = m_grid->cells();
    const int n = m_grid->side();
    if (m_path.empty()) {
        // Start cells come from the edge row j = 0, k = 0 only; the lattice keeps the pipe
        // count at most n, so a free one always exists at the start of a run.
        int c;
        do {
            c = std::rand() % n;
        } while (cells[size_t(c)].occupied);
        cells[size_t(c)].occupied = true;
        m_path.push_back(&cells[size_t(c)]);
        return true;
    }

    const QvCell &newest = *m_path.back();
    const std::vector<int> free = candidates(*m_grid, newest.i, newest.j, newest.k);
    // The path stays as it is; the grid resets the pipe only when no other can move either.
    if (free.empty())
        return false;
    QvCell &next = cells[size_t(free[size_t(std::rand()) % free.size()])];
    next.occupied = true;
    m_path.push_back(&next);
    return true;
}

void QvPipe::reset()
{
    // Swapping with an empty path also gives up the old one's memory, which clear() would keep.
    Path().swap(m_path);
    m_colour = std::rand() % QvMaterial::rowCount;
}
