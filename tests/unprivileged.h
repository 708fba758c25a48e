#pragma once

#include <QProcess>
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
        return QStringList{program} + arguments;
    return QStringList{PLUMBO_SETPRIV, "--reuid=65534", "--regid=65534", "--clear-groups", program} + arguments;
}

inline void start(QProcess &process, const QString &program, const QStringList &arguments = {})
{
    const QStringList line = command(program, arguments);
    process.start(line.first(), line.mid(1));
}

// Gives the file or folder, with everything in it, to that user.
inline bool give(const QString &path)
{
    return !switching() || QProcess::execute("chown", {"-R", "65534:65534", path}) == 0;
}

} // namespace Unprivileged
