/*
 * Exercises the pipe simulation through the grid: its cells, how pipes start, grow and get stuck,
 * when a frame resets everything, and which seeds the scripts pin. Several tests seed the C
 * generator, let the grid run, then seed it again with the same number and draw alongside, so the
 * count and order of random draws are part of what is checked. Others set occupied flags or a
 * pipe's path by hand to reach a chosen situation in one step. Functions ending in _data supply
 * the rows that the test of the same name fetches.
 */
#include "seeds.h"
#include "simhelpers.h"
#include "testmain.h"

#include "geometry/qvcube.h"
#include "geometry/qvcylinder.h"
#include "geometry/qvsphere.h"

// Qt Test keeps column values in QVariant, so the enum must be a known metatype before it can be a
// column.
Q_DECLARE_METATYPE(CLibrary)

class TestSimulation : public QObject
{
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
    void construction_data();
    void construction();
    void startCells();
    void candidates_data();
    void candidates();
    void growthPicksEntryByRandomNumber();
    void stuckPipeTakesNoRandomNumber();
    void wholeRun_data();
    void wholeRun();
    void noPipesResetEveryFrame();
    void pinnedSeedsRunLong_data() { addPinnedSeedRows(); }
    void pinnedSeedsRunLong();
    void scriptsPinTheSeedOfFour_data();
    void scriptsPinTheSeedOfFour();
    void segmentRotation_data();
    void segmentRotation();
};

// The rows fix the numbering: i runs fastest, then j, then k, so a number is i + 11 * j + 121 * k,
// and a centre coordinate is its index minus 5. Cell 1330 is 10 + 110 + 1210, the far corner at
// (5, 5, 5).
void TestSimulation::cells_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QVector<int>>("indices");
    QTest::addColumn<QVector<double>>("centre");
    QTest::newRow("0") << 0 << QVector<int> { 0, 0, 0 } << QVector<double> { -5, -5, -5 };
    QTest::newRow("1") << 1 << QVector<int> { 1, 0, 0 } << QVector<double> { -4, -5, -5 };
    QTest::newRow("11") << 11 << QVector<int> { 0, 1, 0 } << QVector<double> { -5, -4, -5 };
    QTest::newRow("121") << 121 << QVector<int> { 0, 0, 1 } << QVector<double> { -5, -5, -4 };
    QTest::newRow("1330") << 1330 << QVector<int> { 10, 10, 10 } << QVector<double> { 5, 5, 5 };
}

void TestSimulation::cells()
{
    QFETCH(int, number);
    QFETCH(QVector<int>, indices);
    QFETCH(QVector<double>, centre);
    QvGrid grid(4, true, false);
    QCOMPARE(grid.side(), 11);
    QCOMPARE(int(grid.cells().size()), 1331);
    for (const QvCell &cell : grid.cells())
        QVERIFY(!cell.occupied);
    const QvCell &cell = grid.cells()[size_t(number)];
    QCOMPARE((QVector<int> { cell.i, cell.j, cell.k }), indices);
    QCOMPARE((QVector<double> { cell.x, cell.y, cell.z }), centre);
}

void TestSimulation::construction_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<bool>("node");
    QTest::addColumn<int>("pipes");
    QTest::addColumn<double>("nodeScale");
    QTest::newRow("4 pipes, nodes") << 4 << true << 4 << 0.25;
    QTest::newRow("4 pipes, no nodes") << 4 << false << 4 << 0.2;
    QTest::newRow("none") << 0 << true << 0 << 0.25;
    QTest::newRow("eleven") << 11 << true << 11 << 0.25;
    // A twelfth pipe would search for a start cell for ever.
    QTest::newRow("twelve is capped") << 12 << true << 11 << 0.25;
    QTest::newRow("99 is capped") << 99 << true << 11 << 0.25;
    QTest::newRow("negative is none") << -4 << true << 0 << 0.25;
}

void TestSimulation::construction()
{
    QFETCH(int, requested);
    QFETCH(bool, node);
    QFETCH(int, pipes);
    QFETCH(double, nodeScale);

    std::srand(1234);
    QvGrid grid(requested, node, false);
    // Whatever the generator gives after construction marks how many numbers the constructor used;
    // the replay below must arrive at the same value.
    const int next = std::rand();

    // One random number per pipe, in pipe order, and no others.
    std::srand(1234);
    QCOMPARE(grid.pipes().size(), pipes);
    for (const QSharedPointer<QvPipe> &pipe : grid.pipes()) {
        QVERIFY(pipe->path().empty());
        QCOMPARE(pipe->colour(), std::rand() % 30);
    }
    // One draw too many or too few in the constructor would shift the sequence and show here. For
    // 99 requested pipes it must be eleven draws, not 99.
    QCOMPARE(std::rand(), next);

    QCOMPARE(grid.cubeNode()->scale, nodeScale);
    QCOMPARE(grid.sphereNode()->scale, nodeScale);
    QCOMPARE(grid.cylinderSegment()->angle, 0.0);
}

void TestSimulation::startCells()
{
    for (unsigned seed : { 1u, 2u, 3u, 77u }) {
        std::srand(seed);
        QvGrid grid(11, true, false);
        // The first frame only places the pipes, one cell each, so even with the edge row full it
        // is not a reset.
        QVERIFY(!grid.stepFrame());
        std::set<int> starts;
        for (const QSharedPointer<QvPipe> &pipe : grid.pipes()) {
            QCOMPARE(int(pipe->path().size()), 1);
            const QvCell *cell = pipe->path().front();
            // Paths hold pointers into the grid's own cell array, so subtracting its start gives
            // the cell number. Copying or reallocating that array would break this.
            const int number = int(cell - grid.cells().data());
            QVERIFY(number >= 0 && number <= 10);
            QVERIFY(cell->occupied);
            starts.insert(number);
        }
        // The set drops duplicates, so eleven entries mean that no two pipes share a start and
        // that the row of cells 0 to 10 is full.
        QCOMPARE(int(starts.size()), 11);
    }
}

// The order of the expected cells matters, as a growing pipe picks by position in this list: -x,
// +x, -y, +y, -z, +z, leaving out neighbours that are occupied or outside the lattice. From
// (0,0,0) the three negative ones fall outside, which leaves 1, 11 and 121.
void TestSimulation::candidates_data()
{
    QTest::addColumn<QVector<int>>("cell");
    QTest::addColumn<QVector<int>>("occupied");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("corner (0,0,0)")
        << QVector<int> { 0, 0, 0 } << QVector<int> {} << QVector<int> { 1, 11, 121 };
    QTest::newRow("centre (5,5,5)")
        << QVector<int> { 5, 5, 5 } << QVector<int> {}
        << QVector<int> { cellNumber(4, 5, 5), cellNumber(6, 5, 5), cellNumber(5, 4, 5),
               cellNumber(5, 6, 5), cellNumber(5, 5, 4), cellNumber(5, 5, 6) };
    // Cell 9 is (9,0,0), the -x neighbour. With +x, -y and -z outside the lattice, only 21 and 131
    // remain.
    QTest::newRow("(10,0,0) beside (9,0,0)") << QVector<int> { 10, 0,
        0 } << QVector<int> { 9 } << QVector<int> { cellNumber(10, 1, 0), cellNumber(10, 0, 1) };
    QTest::newRow("far corner boxed in")
        << QVector<int> { 10, 10, 10 }
        << QVector<int> { cellNumber(9, 10, 10), cellNumber(10, 9, 10), cellNumber(10, 10, 9) }
        << QVector<int> {};
}

void TestSimulation::candidates()
{
    QFETCH(QVector<int>, cell);
    QFETCH(QVector<int>, occupied);
    QFETCH(QVector<int>, expected);
    // Without pipes, the cells occupied are just those the row names.
    QvGrid grid(0, true, false);
    for (int n : occupied)
        grid.cells()[size_t(n)].occupied = true;
    const std::vector<int> found = QvPipe::candidates(grid, cell[0], cell[1], cell[2]);
    QCOMPARE(QVector<int>(found.begin(), found.end()), expected);
}

void TestSimulation::growthPicksEntryByRandomNumber()
{
    for (unsigned seed : { 5u, 6u, 7u, 8u, 9u, 10u }) {
        QvGrid grid(1, true, false);
        QvPipe &pipe = *grid.pipes().front();
        forcePath(grid, pipe, { 0 });
        // A check that fails inside a helper returns from the helper alone, so the test has to
        // stop itself.
        if (QTest::currentTestFailed())
            return;

        std::srand(seed);
        // A look ahead at the number that step() will draw once the generator is seeded again.
        const int r = std::rand();
        std::srand(seed);
        QVERIFY(pipe.step());
        // Cell 0 has three free neighbours, so the draw is taken modulo 3: a draw of 7 gives entry
        // 1, which is cell 11.
        const int expected = std::vector<int> { 1, 11, 121 }[size_t(r % 3)];
        QCOMPARE(pipe.path().back(), &grid.cells()[size_t(expected)]);
        QCOMPARE(pipe.path().front(), &grid.cells()[0]);
    }
}

void TestSimulation::stuckPipeTakesNoRandomNumber()
{
    QvGrid grid(1, true, false);
    QvPipe &pipe = *grid.pipes().front();
    forcePath(grid, pipe, { 0, 1 });
    if (QTest::currentTestFailed())
        return;
    // The pipe ends at cell 1, whose neighbours are 0, on its own path, and these three: +x, +y
    // and +z. With them taken it has nowhere to go.
    for (int n : { 2, 12, 122 })
        grid.cells()[size_t(n)].occupied = true;

    std::srand(42);
    const int first = std::rand();
    std::srand(42);
    for (int attempt = 0; attempt < 3; ++attempt) {
        QVERIFY(!pipe.step());
        QCOMPARE(int(pipe.path().size()), 2);
    }
    // The first number is still the next one, so three failed steps drew nothing. A draw by a
    // stuck pipe would change how the other pipes grow under a given seed.
    QCOMPARE(std::rand(), first);
}

void TestSimulation::wholeRun_data()
{
    QTest::addColumn<int>("pipes");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("1 pipe") << 1 << 3u;
    QTest::newRow("4 pipes") << 4 << 11u;
    QTest::newRow("10 pipes") << 10 << 12u;
    QTest::newRow("11 pipes") << 11 << 13u;
}

void TestSimulation::wholeRun()
{
    QFETCH(int, pipes);
    QFETCH(unsigned, seed);
    std::srand(seed);
    QvGrid grid(pipes, true, false);

    // The same grid is used for three runs, so the later ones start from what a reset left, not
    // from a new grid.
    for (int run = 0; run < 3; ++run) {
        int frames = 0;
        std::vector<int> colours;
        bool reset = false;
        while (!reset) {
            // A run can hold at most every cell once, so it must end well before this.
            QVERIFY2(++frames <= 1332, "the run never ended");
            // Reseeded every frame, so the reset's colour draws can be predicted below.
            std::srand(seed + unsigned(frames));
            reset = grid.stepFrame();
            if (!reset) {
                verifyInvariants(grid);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY(frames > 1);
        // The reset frees every cell and draws one colour per pipe, in pipe order.
        std::srand(seed + unsigned(frames));
        // The prediction holds only if the resetting frame draws nothing before the colours, which
        // agrees with a stuck pipe's failed step taking no number.
        for (const QSharedPointer<QvPipe> &pipe : grid.pipes()) {
            QVERIFY(pipe->path().empty());
            QCOMPARE(pipe->colour(), std::rand() % 30);
        }
        for (const QvCell &cell : grid.cells())
            QVERIFY(!cell.occupied);
    }
}

void TestSimulation::noPipesResetEveryFrame()
{
    QvGrid grid(0, true, false);
    // Marked by hand, as no pipe would ever occupy it; finding it free again shows that the frame
    // really cleared the lattice.
    grid.cells()[5].occupied = true;
    std::srand(9);
    const int first = std::rand();
    std::srand(9);
    QVERIFY(grid.stepFrame());
    QVERIFY(!grid.cells()[5].occupied);
    QVERIFY(grid.stepFrame());
    QCOMPARE(std::rand(), first);
}

// The end-to-end tests' seeds, on this system's generator.
void TestSimulation::pinnedSeedsRunLong()
{
    QFETCH(int, pipes);
    verifyPinnedSeed(pipes);
}

// The same seed gives different sequences in different C libraries, so each script is paired with
// the library its program runs on. Under Wine that is the Windows one.
void TestSimulation::scriptsPinTheSeedOfFour_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<CLibrary>("library");
    QTest::newRow("the fresh-machine check") << ".ci/run" << CLibrary::ThisSystem;
    QTest::newRow("the package's tests")
        << "tests/package/run-package-tests.sh" << CLibrary::ThisSystem;
    QTest::newRow("the Wine tests") << "tests/windows/run-wine-tests.sh" << CLibrary::Windows;
}

// Scripts that start the program with the default four pipes name the seed of the table.
void TestSimulation::scriptsPinTheSeedOfFour()
{
    QFETCH(QString, script);
    QFETCH(CLibrary, library);
    QFile file(PLUMBO_SOURCE_DIR "/" + script);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList named;
    QRegularExpressionMatchIterator seeds
        = QRegularExpression("PLUMBO_SEED=(\\d+)").globalMatch(text);
    while (seeds.hasNext())
        named << seeds.next().captured(1);
    // Without this, a script that no longer sets the variable would pass, since the loop below
    // would compare nothing.
    QVERIFY2(!named.isEmpty(), "names no seed");
    for (const QString &seed : named)
        QCOMPARE(seed, QString::number(pinnedSeed(4, library).seed));
}

// A rotation is an angle in degrees followed by its axis. An unturned segment points along +z, so
// that row is all zeros, axis included; x directions turn about the y axis and y directions about
// the x axis.
void TestSimulation::segmentRotation_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<QVector<double>>("rotation");
    QTest::newRow("+x") << cellNumber(6, 5, 5) << QVector<double> { 90, 0, 1, 0 };
    QTest::newRow("-x") << cellNumber(4, 5, 5) << QVector<double> { -90, 0, 1, 0 };
    QTest::newRow("+y") << cellNumber(5, 6, 5) << QVector<double> { -90, 1, 0, 0 };
    QTest::newRow("-y") << cellNumber(5, 4, 5) << QVector<double> { 90, 1, 0, 0 };
    QTest::newRow("-z") << cellNumber(5, 5, 4) << QVector<double> { 180, 0, 1, 0 };
    QTest::newRow("+z") << cellNumber(5, 5, 6) << QVector<double> { 0, 0, 0, 0 };
}

void TestSimulation::segmentRotation()
{
    QFETCH(int, to);
    QFETCH(QVector<double>, rotation);
    QvGrid grid(0, true, false);
    const QvSegmentRotation r = QvGrid::segmentRotation(
        grid.cells()[size_t(cellNumber(5, 5, 5))], grid.cells()[size_t(to)]);
    QCOMPARE((QVector<double> { r.angle, r.ax, r.ay, r.az }), rotation);
}

PLUMBO_TEST(QTEST_APPLESS_MAIN, TestSimulation)
#include "tst_simulation.moc"
