#pragma once

#include <QString>

// The four settings of a pipe view, as the settings file keeps them: "Node", "RotateModel",
// "SectionR" and "Pipe", each the default where the file lacks it.
struct PipeSettings
{
    // The pipe counts a view can run: every pipe starts on the same edge row of the lattice, whose
    // side is as many cells. A count in the file beyond them is clamped, not passed on.
    static constexpr int minPipes = 0;
    static constexpr int maxPipes = 11;

    bool node = true;
    bool rotateModel = true;
    bool sectionR = false;
    int pipe = 4;

    // The settings in the file (SettingsFile's reading); the defaults where there is none.
    static PipeSettings read(const QString &path);
    // Writes the four keys; the reason when the file could not be written, empty on success.
    QString write(const QString &path) const;

    // As a pipe view keeps them, given the file beside the program: read from the file that
    // SettingsLocation chooses, written to the one it chooses for writing (path: that file).
    static PipeSettings load(const QString &besidePath);
    QString save(const QString &besidePath, QString *path = nullptr) const;
};
