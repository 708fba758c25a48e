#pragma once

#include "inifile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

// What an install put in place and what runs from it, as the system shows them.

// The processes running the given executable.
inline QList<qint64> processesOf(const QString &exe)
{
    QList<qint64> pids;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFile::symLinkTarget("/proc/" + entry + "/exe") == exe)
            pids << pid;
    }
    return pids;
}

// The window a preview process was given: the argument after /p.
inline xcb_window_t hostOf(qint64 pid)
{
    const QList<QByteArray> arguments
        = readWholeFile(QString("/proc/%1/cmdline").arg(pid)).split('\0');
    const int p = arguments.indexOf("/p");
    return p >= 0 && p + 1 < arguments.size() ? xcb_window_t(arguments.at(p + 1).toUInt()) : 0;
}

// Every file and folder below the directory, as paths relative to it.
inline QStringList tree(const QString &dir)
{
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(dir).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// The program and arguments of a desktop entry's Exec line, unquoted as the entry format says.
inline QStringList execOf(const QString &desktopFile)
{
    QString exec;
    for (const QString &line : QString::fromUtf8(readWholeFile(desktopFile)).split('\n'))
        if (line.startsWith("Exec="))
            exec = line.mid(5);
    exec.replace("\\\\", "\\"); // the entry's own string escape
    QStringList words;
    QString word;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            word += exec.at(++i);
        } else if (c == '"')
            quoted = !quoted;
        else if (c == ' ' && !quoted) {
            words << word;
            word.clear();
        } else
            word += c;
    }
    words << word;
    words.removeAll(QString());
    return words;
}
