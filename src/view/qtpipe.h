#pragma once

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QString>

#include <memory>

class QvGrid;

// One pipe scene in an OpenGL widget. GL resources wait for initializeGL: the constructor only
// reads the settings and starts the rotation clock.
class QtPipe : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
    Q_DISABLE_COPY(QtPipe)

public:
    // Counts the lattice can run: every pipe starts on the same edge row of 11 cells.
    static constexpr int minPipes = 0;
    static constexpr int maxPipes = 11;

    explicit QtPipe(QWidget *parent = nullptr);
    ~QtPipe() override;

    bool node() const { return m_node; }
    bool sectionR() const { return m_sectionR; }
    int pipe() const { return m_pipe; }
    bool rotateModel() const { return m_rotateModel; }

    void setNode(bool node);
    void setSectionR(bool sectionR);
    void setPipe(int pipe);
    void setRotateModel(bool rotateModel) { m_rotateModel = rotateModel; }

    // Writes the four settings, beside the program or in the user's own folder (SettingsLocation);
    // false, with the system's reason, when the file could not be written. path: the file tried.
    bool saveSettings(QString *reason = nullptr, QString *path = nullptr);

    // The settings file beside the program.
    QString iniPath() const { return m_iniPath; }
    QvGrid *grid() const { return m_grid.get(); }
    // Degrees the model is turned at the given time on the rotation clock.
    double rotationAngle(double milliseconds) const { return m_rotationRate * milliseconds; }
    double frameTime() const { return m_frameTime; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void loadSettings();
    void rebuildGrid();
    void rebuildGridOutsidePaint();
    void setupProjection();

    QString m_iniPath;
    double m_rotationRate;  // degrees per millisecond
    bool m_node;
    bool m_rotateModel;
    bool m_sectionR;
    int m_pipe;
    double m_frameTime;  // milliseconds since construction, at the start of the current paint
    QElapsedTimer m_clock;
    std::unique_ptr<QvGrid> m_grid;
};
