#pragma once

#include <QString>

// Which settings file a run reads and writes. Beside the program, as it always was, when that
// folder can be written; otherwise in the user's own configuration folder, so that a program
// installed where its users may not write (a system-wide package, a system folder on Windows)
// keeps every user's settings. There the file beside the program, when there is one, gives the
// defaults until the user has a file of their own.
struct SettingsLocation
{
    QString read;
    QString write;

    // besidePath: the file beside the program; userPath: the file in the user's own folder.
    static SettingsLocation choose(const QString &besidePath, const QString &userPath);
    // Plumbo/Plumbo.ini in the toolkit's per-user configuration folder.
    static QString userPath();
    // Whether a file can be made in the folder, found by making one.
    static bool folderWritable(const QString &folder);
};
