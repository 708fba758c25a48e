#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <unistd.h>

// An ordinary user for the test's processes. As root, permission bits stop no one and some programs
// refuse to run (sway, MATE's lock), so those processes run as nobody; otherwise as the user
// running the test.
namespace Unprivileged {

inline bool switching()
{
    return geteuid() == 0;
}

// The command line that runs the program as that user.
inline QStringList command(const QString &program, const QStringList &arguments = {})
{
    if (!switching())
        return QStringList { program } + arguments;
    return QStringList { PLUMBO_SETPRIV, "--reuid=65534", "--regid=65534", "--clear-groups",
        program }
    + arguments;
}

inline void start(QProcess &process, const QString &program, const QStringList &arguments = {})
{
    const QStringList line = command(program, arguments);
    process.start(line.first(), line.mid(1));
}

// Gives the file or folder, with everything in it, to that user.
inline bool give(const QString &path)
{
    return !switching() || QProcess::execute("chown", { "-R", "65534:65534", path }) == 0;
}

// The test's own sanitizer settings, for a process of that user, who may not enter the build tree
// (a clone in a folder only its owner may enter): every file they name (the leak suppressions) is
// copied into the given folder, which that user may read.
inline void carrySanitizerSettings(QProcessEnvironment &env, const QString &dir)
{
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char *name :
        { "ASAN_OPTIONS", "ASAN_SYMBOLIZER_PATH", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LD_PRELOAD" })
        if (own.contains(name))
            env.insert(name, own.value(name));
    QString lsan = env.value("LSAN_OPTIONS");
    const QRegularExpressionMatch file = QRegularExpression("suppressions=([^:]+)").match(lsan);
    if (file.hasMatch()) {
        const QString copy = dir + "/lsan.supp";
        QFile::remove(copy);
        QFile::copy(file.captured(1), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        lsan.replace(file.capturedStart(1), file.capturedLength(1), copy);
        env.insert("LSAN_OPTIONS", lsan);
    }
}

} // namespace Unprivileged
