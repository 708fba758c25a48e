// Frame cost of the pipe view as the lattice fills, against the rasteriser's floor (the same
// triangles in one draw per mesh kind), and the cost of a settings change in the dialog.
//   plumbo_bench frames [reps]      table: section occupancy program_ms floor_ms (medians, min,
//   max) plumbo_bench settings [reps]    a new lattice in the settings dialog, in ms plumbo_bench
//   callgrind <frames> paints that many frames from a half-full lattice plumbo_bench memory
//   <program|floor> <percent>
//                                   peak resident KiB while drawing 20 frames at that occupancy
//   plumbo_bench full|basic [reps]  a full lattice's frame on either way of drawing, CPU ms
//   plumbo_bench basic-draws [reps] the basic way's meshes from client arrays and display lists
#include "dialogs/qtsettings.h"
#include "geometry/qvcube.h"
#include "geometry/qvgeometrycube.h"
#include "geometry/qvgeometrycylinder.h"
#include "geometry/qvgeometrycylinderr.h"
#include "geometry/qvgeometrysphere.h"
#include "geometry/qvsphere.h"
#include "sim/qvgrid.h"
#include "sim/qvmaterial.h"
#include "sim/qvpipe.h"
#include "view/glsupport.h"
#include "view/qtpipe.h"
#include "view/qtpipebasic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLContext>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double cpuMs()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// Cell numbers of a path through every cell, each a neighbour of the one before, from cell 0.
std::vector<int> snake()
{
    std::vector<int> order;
    for (int k = 0; k < 11; ++k) {
        std::vector<int> layer;
        for (int j = 0; j < 11; ++j)
            for (int s = 0; s < 11; ++s) {
                const int i = j % 2 ? 10 - s : s;
                layer.push_back(i + 11 * (j + 11 * k));
            }
        if (k % 2)
            std::reverse(layer.begin(), layer.end());
        order.insert(order.end(), layer.begin(), layer.end());
    }
    return order;
}

// Grows the lattice's only pipe along the snake to the given length.
void grow(QvGrid &grid, int length)
{
    static const std::vector<int> order = snake();
    QvPipe &pipe = *grid.pipes().front();
    std::vector<QvCell> &cells = grid.cells();
    for (int t = int(pipe.path().size()); t < length; ++t) {
        const int target = order[size_t(t)];
        std::vector<int> blocked;
        std::vector<int> choices;
        if (t == 0) {
            for (int n = 1; n < 11; ++n)
                choices.push_back(n);
        } else {
            const QvCell &c = *pipe.path().back();
            choices = QvPipe::candidates(grid, c.i, c.j, c.k);
        }
        for (int n : choices)
            if (n != target && !cells[size_t(n)].occupied) {
                cells[size_t(n)].occupied = true;
                blocked.push_back(n);
            }
        pipe.step();
        for (int n : blocked)
            cells[size_t(n)].occupied = false;
    }
}

// The pipe view, able to paint either its own frame or the floor: every node in one draw and
// every segment in one, from buffers holding the same triangles already placed.
class BenchView : public QtPipe
{
public:
    bool floor = false;

    void buildFloor()
    {
        makeCurrent();
        QvGrid &g = *grid();
        const bool square = g.sectionR();
        const MeshData node = square ? QvGeometryCube().generate() : QvGeometrySphere().generate();
        const MeshData segment
            = square ? QvGeometryCylinderR().generate() : QvGeometryCylinder().generate();
        MeshData nodes, segments;
        for (const QSharedPointer<QvPipe> &pipe : g.pipes()) {
            const QvPipe::Path &path = pipe->path();
            for (size_t t = 0; t < path.size(); ++t) {
                QMatrix4x4 m;
                m.translate(float(path[t]->x), float(path[t]->y), float(path[t]->z));
                m.scale(0.25f);
                append(nodes, node, m);
                if (t + 1 < path.size()) {
                    const QvSegmentRotation r = QvGrid::segmentRotation(*path[t], *path[t + 1]);
                    QMatrix4x4 s;
                    s.translate(float(path[t]->x), float(path[t]->y), float(path[t]->z));
                    if (r.angle != 0.0)
                        s.rotate(float(r.angle), float(r.ax), float(r.ay), float(r.az));
                    s.scale(0.2f, 0.2f, 1.0f);
                    append(segments, segment, s);
                }
            }
        }
        upload(m_nodes, nodes);
        upload(m_segments, segments);
        doneCurrent();
    }

    // One frame through the toolkit's whole path: paint, compose, swap; then the GL finished.
    void paintNow()
    {
        bool swapped = false;
        const QMetaObject::Connection c
            = connect(this, &QOpenGLWidget::frameSwapped, this, [&swapped] { swapped = true; });
        update();
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        disconnect(c);
        makeCurrent();
        glFinish();
        doneCurrent();
    }

protected:
    // Frames come from paintNow alone, so nothing steps the lattice between measurements.
    void timerEvent(QTimerEvent *) override { }

    void paintGL() override
    {
        if (!floor) {
            QtPipe::paintGL();
            return;
        }
        glPushMatrix();
        glRotated(rotationAngle(double(frameClock.elapsed())), 0.0, 1.0, 0.0);
        QvMaterial().apply(3);
        draw(m_nodes);
        draw(m_segments);
        glPopMatrix();
    }

private:
    struct Buffers
    {
        QOpenGLBuffer vertex { QOpenGLBuffer::VertexBuffer };
        QOpenGLBuffer normal { QOpenGLBuffer::VertexBuffer };
        QOpenGLBuffer index { QOpenGLBuffer::IndexBuffer };
        int count = 0;
    };

    static void append(MeshData &into, const MeshData &mesh, const QMatrix4x4 &m)
    {
        const quint32 base = quint32(into.vertexCount());
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            const QVector3D p = m.map(QVector3D(float(mesh.positions[3 * v]),
                float(mesh.positions[3 * v + 1]), float(mesh.positions[3 * v + 2])));
            const QVector3D n = m.mapVector(QVector3D(float(mesh.normals[3 * v]),
                float(mesh.normals[3 * v + 1]), float(mesh.normals[3 * v + 2])));
            into.positions.insert(into.positions.end(), { p.x(), p.y(), p.z() });
            into.normals.insert(into.normals.end(), { n.x(), n.y(), n.z() });
        }
        for (quint32 i : mesh.indices)
            into.indices.push_back(base + i);
    }

    static void upload(Buffers &b, const MeshData &data)
    {
        for (auto *buffer : { &b.vertex, &b.normal, &b.index })
            if (!buffer->isCreated())
                buffer->create();
        b.vertex.bind();
        b.vertex.allocate(data.positions.data(), int(data.positions.size() * sizeof(double)));
        b.vertex.release();
        b.normal.bind();
        b.normal.allocate(data.normals.data(), int(data.normals.size() * sizeof(double)));
        b.normal.release();
        b.index.bind();
        b.index.allocate(data.indices.data(), int(data.indices.size() * sizeof(quint32)));
        b.index.release();
        b.count = int(data.indices.size());
    }

    void draw(Buffers &b)
    {
        if (!b.count)
            return;
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        b.normal.bind();
        glNormalPointer(GL_DOUBLE, 0, nullptr);
        b.vertex.bind();
        glVertexPointer(3, GL_DOUBLE, 0, nullptr);
        b.vertex.release();
        b.index.bind();
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
        b.index.release();
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    Buffers m_nodes, m_segments;

public:
    QElapsedTimer frameClock;
};

struct Stats
{
    double median, min, max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return { v[v.size() / 2], v.front(), v.back() };
}

// Prepares the state just before the measured frame: that frame's step brings the lattice to
// `cells` occupied (a fresh 11-pipe lattice for the first frame of a run).
template<class View>
void prepare(View &view, int cells)
{
    if (cells == 0) {
        view.setPipe(11);
        return;
    }
    view.setPipe(1);
    grow(*view.grid(), cells - 1);
}

int frames(int reps)
{
    BenchView view;
    view.setRotateModel(true);
    view.resize(1280, 720);
    view.move(0, 0);
    view.show();
    view.frameClock.start();
    while (!view.grid())
        QCoreApplication::processEvents();

    std::printf("section occupancy cells program_ms program_min program_max floor_ms floor_min "
                "floor_max ratio\n");
    for (bool square : { false, true }) {
        view.setSectionR(square);
        for (int percent : { 0, 25, 50, 100 }) {
            const int cells = percent == 0 ? 0 : 1331 * percent / 100;
            std::vector<double> program, floor;
            for (int r = 0; r < reps; ++r) {
                for (bool useFloor : { false, true }) {
                    prepare(view, cells);
                    if (useFloor) {
                        // The floor draws what the program's frame draws: its step taken.
                        if (cells == 0)
                            view.grid()->stepFrame();
                        else
                            grow(*view.grid(), cells);
                        view.buildFloor();
                    }
                    view.floor = useFloor;
                    QCoreApplication::processEvents();
                    const double t0 = cpuMs();
                    view.paintNow();
                    (useFloor ? floor : program).push_back(cpuMs() - t0);
                }
            }
            const Stats p = stats(program), f = stats(floor);
            std::printf("%s %d %d %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n",
                square ? "rectangular" : "round", percent, cells == 0 ? 11 : cells, p.median, p.min,
                p.max, f.median, f.min, f.max, p.median / f.median);
            std::fflush(stdout);
        }
    }
    return 0;
}

int settings(int reps)
{
    QtSettings dialog;
    dialog.show();
    while (!dialog.preview()->grid())
        QCoreApplication::processEvents();
    std::vector<double> wall, cpu;
    for (int r = 0; r < reps; ++r) {
        QElapsedTimer timer;
        timer.start();
        const double t0 = cpuMs();
        dialog.preview()->setPipe(1 + r % 10);
        cpu.push_back(cpuMs() - t0);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    const Stats w = stats(wall), c = stats(cpu);
    std::printf("settings_change_wall_ms %.3f %.3f %.3f\nsettings_change_cpu_ms %.3f %.3f %.3f\n",
        w.median, w.min, w.max, c.median, c.min, c.max);
    return 0;
}

// Shown at 1280x720 with its lattice built.
void showReady(BenchView &view)
{
    view.resize(1280, 720);
    view.show();
    view.frameClock.start();
    while (!view.grid())
        QCoreApplication::processEvents();
}

int callgrind(int count)
{
    BenchView view;
    showReady(view);
    prepare(view, 665);
    for (int f = 0; f < count; ++f)
        view.paintNow();
    return 0;
}

// Peak resident memory of this process so far, in KiB.
long peakKib()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The memory of drawing alone: the lattice (or the floor's buffers) is set up, the peak is reset,
// then frames are drawn, so that setting up the floor's placed copies does not count against it.
int memory(bool useFloor, int percent)
{
    BenchView view;
    showReady(view);
    const int cells = 1331 * percent / 100;
    prepare(view, cells);
    if (useFloor) {
        grow(*view.grid(), cells);
        view.buildFloor();
    }
    view.floor = useFloor;
    QCoreApplication::processEvents();
    QFile reset("/proc/self/clear_refs");
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return 1;
    reset.close();
    for (int f = 0; f < 20; ++f)
        view.paintNow();
    std::printf("%ld\n", peakKib());
    return 0;
}

// The basic view, drawing a frame when asked and only then.
class BasicBenchView : public QtPipeBasic
{
public:
    // One frame: drawn, shown, then the GL finished.
    void paintNow()
    {
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(this, &update);
        withContext([] { glFinish(); });
    }

    // A full lattice's frame as the basic view draws it, each mesh drawn either from the
    // program's memory by client arrays, as the view does, or from a display list compiled once
    // from the same arrays: the other way OpenGL 1.1 offers. The GL finished, nothing swapped.
    void paintReplica(bool lists)
    {
        withContext([this, lists] {
            QvGrid &g = *grid();
            const bool square = g.sectionR();
            const MeshData &node
                = square ? g.cubeMeshObject()->memory : g.sphereMeshObject()->memory;
            const MeshData &segment
                = square ? g.cylinderRMeshObject()->memory : g.cylinderMeshObject()->memory;
            const double scale = square ? g.cubeNode()->scale : g.sphereNode()->scale;
            if (lists && m_listsFor != int(square)) {
                if (m_lists)
                    glDeleteLists(m_lists, 2);
                m_lists = glGenLists(2);
                glNewList(m_lists, GL_COMPILE);
                MeshGl::drawMemory(node);
                glEndList();
                glNewList(m_lists + 1, GL_COMPILE);
                MeshGl::drawMemory(segment);
                glEndList();
                m_listsFor = int(square);
            }
            const auto mesh = [this, lists](GLuint offset, const MeshData &data) {
                if (lists)
                    glCallList(m_lists + offset);
                else
                    MeshGl::drawMemory(data);
            };
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glPushMatrix();
            glRotated(rotationAngle(frameTime()), 0.0, 1.0, 0.0);
            QvMaterial().apply(3);
            for (const QSharedPointer<QvPipe> &pipe : g.pipes()) {
                const QvPipe::Path &path = pipe->path();
                for (size_t t = 0; t < path.size(); ++t) {
                    glPushMatrix();
                    glTranslated(path[t]->x, path[t]->y, path[t]->z);
                    glScaled(scale, scale, scale);
                    mesh(0, node);
                    glPopMatrix();
                    if (t + 1 == path.size())
                        continue;
                    const QvSegmentRotation r = QvGrid::segmentRotation(*path[t], *path[t + 1]);
                    glPushMatrix();
                    glTranslated(path[t]->x, path[t]->y, path[t]->z);
                    if (r.angle != 0.0)
                        glRotated(r.angle, r.ax, r.ay, r.az);
                    glScaled(0.2, 0.2, 1.0);
                    mesh(1, segment);
                    glPopMatrix();
                }
            }
            glPopMatrix();
            glFinish();
        });
    }

protected:
    void timerEvent(QTimerEvent *) override { }

private:
    GLuint m_lists = 0;
    int m_listsFor = -1; // the section the lists hold
};

// CPU ms of a full lattice's frame drawn the basic way from client arrays and from display lists,
// for the sections in turn: "section arrays_median lists_median lists/arrays".
int basicDraws(int reps)
{
    GlSupport::probe();
    BasicBenchView view;
    view.resize(1280, 720);
    view.show();
    while (!view.grid())
        QCoreApplication::processEvents();
    for (bool square : { false, true }) {
        view.setSectionR(square);
        std::vector<double> arrays, lists;
        for (int r = 0; r < reps; ++r) {
            prepare(view, 1331);
            QCoreApplication::processEvents();
            for (bool useLists : { false, true }) {
                view.paintReplica(useLists); // the lists compiled, caches warm
                const double t0 = cpuMs();
                view.paintReplica(useLists);
                (useLists ? lists : arrays).push_back(cpuMs() - t0);
            }
        }
        const Stats a = stats(arrays), l = stats(lists);
        std::printf("%s %.2f %.2f %.2f\n", square ? "rectangular" : "round", a.median, l.median,
            l.median / a.median);
        std::fflush(stdout);
    }
    return 0;
}

// CPU ms of a frame of a full lattice (every cell of one pipe) on either way of drawing, for the
// sections in turn: "section median min max".
template<class View>
void fullLattice(View &view, int reps)
{
    for (bool square : { false, true }) {
        view.setSectionR(square);
        std::vector<double> times;
        for (int r = 0; r < reps; ++r) {
            prepare(view, 1331);
            QCoreApplication::processEvents();
            const double t0 = cpuMs();
            view.paintNow();
            times.push_back(cpuMs() - t0);
        }
        const Stats t = stats(times);
        std::printf(
            "%s %.2f %.2f %.2f\n", square ? "rectangular" : "round", t.median, t.min, t.max);
        std::fflush(stdout);
    }
}

int path(const QString &which, int reps)
{
    GlSupport::probe();
    if (which == "basic") {
        BasicBenchView view;
        view.resize(1280, 720);
        view.show();
        while (!view.grid())
            QCoreApplication::processEvents();
        fullLattice(view, reps);
        return 0;
    }
    BenchView view;
    showReady(view);
    fullLattice(view, reps);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1, "frames");
    const int n = args.value(2, "9").toInt();
    if (mode == "settings")
        return settings(n);
    if (mode == "callgrind")
        return callgrind(n);
    if (mode == "full" || mode == "basic")
        return path(mode, n);
    if (mode == "basic-draws")
        return basicDraws(n);
    if (mode == "memory")
        return memory(args.value(2) == "floor", args.value(3, "50").toInt());
    return frames(n);
}
