#pragma once

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QString>

// Writes a settings file. The toolkit's settings class keeps a file by path, size and time, so
// every version gets a modification time of its own: a reader in the same process sees it.
inline bool writeIniFile(const QString &path, const QByteArray &text)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size()
        || !out.flush())
        return false;
    static int generation = 0;
    return out.setFileTime(
        QDateTime::currentDateTime().addSecs(++generation), QFileDevice::FileModificationTime);
}

inline QByteArray readWholeFile(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The key=value lines of a settings file, whatever their order and line ends.
inline QMap<QString, QString> iniKeys(const QString &path)
{
    QMap<QString, QString> values;
    for (const QByteArray &line : readWholeFile(path).split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            values.insert(
                QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return values;
}
