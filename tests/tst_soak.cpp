/*
 * Steps a grid for each of several pipe counts, a million frames unless the environment says
 * otherwise, while keeping a separate model of which cells are taken. When a frame reports a reset
 * the model is cleared; otherwise it advances by the cell each path gained. The model is then
 * compared with the occupied flag of every cell, and at the end the number of finished runs must
 * be high enough.
 */
#include "testmain.h"

#include "sim/qvgrid.h"
#include "sim/qvpipe.h"

#include <QtTest>

#include <cstdlib>
#include <vector>

// Runs the simulation alone for many frames and checks the lattice after every one of them.
class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
};

void TestSoak::frames_data()
{
    QTest::addColumn<int>("pipes");
    for (int pipes : { 0, 1, 4, 11 })
        QTest::addRow("%d pipes", pipes) << pipes;
}

void TestSoak::frames()
{
    QFETCH(int, pipes);
    // With pipes, the count must leave room for whole runs, as the last check wants more than
    // frames / 1400 of them: a million frames need at least 715.
    const qint64 frames = qEnvironmentVariableIsSet("PLUMBO_SOAK_FRAMES")
        ? qEnvironmentVariable("PLUMBO_SOAK_FRAMES").toLongLong()
        : 1000000;
    // The seed depends on the pipe count alone, so a failure repeats at the same frame.
    std::srand(unsigned(pipes) + 1);
    QvGrid grid(pipes, true, false);
    const std::vector<QvCell> &cells = grid.cells();
    const QvCell *base = cells.data();

    // What the paths say is occupied, kept up to date from the paths' growth alone.
    std::vector<char> taken(cells.size(), 0);
    std::vector<size_t> lengths(size_t(pipes), 0);
    qint64 runs = 0, longestRun = 0, runFrames = 0;

    for (qint64 frame = 0; frame < frames; ++frame) {
        const bool reset = grid.stepFrame();
        ++runFrames;
        if (reset) {
            for (size_t p = 0; p < lengths.size(); ++p) {
                if (!grid.pipes()[int(p)]->path().empty())
                    QFAIL("a reset left a path behind");
                lengths[p] = 0;
            }
            std::fill(taken.begin(), taken.end(), 0);
            ++runs;
            longestRun = std::max(longestRun, runFrames);
            runFrames = 0;
        } else {
            for (size_t p = 0; p < lengths.size(); ++p) {
                const QvPipe::Path &path = grid.pipes()[int(p)]->path();
                // An unchanged length means that the pipe did not grow in this frame.
                if (path.size() == lengths[p])
                    continue;
                if (path.size() != lengths[p] + 1)
                    QFAIL("a pipe grew by more than one cell");
                const QvCell *added = path.back();
                const size_t n = size_t(added - base);
                if (taken[n])
                    QFAIL("a cell was taken twice");
                taken[n] = 1;
                if (lengths[p] == 0) {
                    if (n > 10)
                        QFAIL("a pipe started off the edge row");
                } else {
                    // The stored length is still the old one, so this is the former end: when a
                    // path grows from 4 cells to 5, entry 3 is compared with entry 4.
                    const QvCell *prev = path[lengths[p] - 1];
                    // The index differences must add up to 1, which rules out diagonals (2) and
                    // jumps.
                    if (std::abs(prev->i - added->i) + std::abs(prev->j - added->j)
                            + std::abs(prev->k - added->k)
                        != 1)
                        QFAIL("a path is not a chain of neighbours");
                }
                lengths[p] = path.size();
            }
        }
        for (size_t c = 0; c < cells.size(); ++c)
            if (cells[c].occupied != bool(taken[c]))
                QFAIL(qPrintable(
                    QString("frame %1: cell %2 is occupied %3 but on no path, or the reverse")
                        .arg(frame)
                        .arg(c)
                        .arg(cells[c].occupied)));
        // If every frame before a reset takes a cell, 1331 cells allow 1331 such frames and then
        // the reset.
        if (runFrames > 1332)
            QFAIL("a run never ended");
    }
    // With pipes, runs end and restart many times; with none, every frame is a reset.
    QVERIFY(runs > (pipes == 0 ? frames - 1 : frames / 1400));
    qInfo("%d pipes: %lld frames, %lld runs, longest run %lld frames", pipes, frames, runs,
        longestRun);
}

PLUMBO_TEST(QTEST_APPLESS_MAIN, TestSoak)
#include "tst_soak.moc"
