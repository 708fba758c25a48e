#pragma once

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

// Plumbo.ini, read in the toolkit's INI syntax without the toolkit's reader: that one turns
// "@Variant(...)" values into objects of its binary stream format, where a few bytes can ask for
// gigabytes. Here such values read as invalid, and the file is only read when it is a regular file
// of a sane size. Writing goes through the toolkit, so the format stays its own.
class SettingsFile
{
public:
    // Far beyond anything Plumbo writes (about 60 bytes); a larger file reads as no file.
    static constexpr qint64 maxSize = 64 * 1024;

    // The file at the path. A missing file, or one that is no regular file or is too large,
    // reads as absent; one that cannot be opened reads as empty, as the toolkit has it.
    static SettingsFile read(const QString &path);
    // The same rules on the bytes of a file.
    static SettingsFile parse(const QByteArray &data);

    bool exists() const { return m_exists; }
    // Whether some value in the file, in any section, is in a serialised form.
    bool holdsSerialised() const { return m_serialised; }
    // A key at the top level (section [General]), invalid when it is missing.
    QVariant value(const QString &key) const;

    // Sets the keys at the top level, making the file's folder when it is missing and keeping the
    // rest of a plain file as it is; a file holding serialised values, or too large to read, is
    // replaced by one holding only these keys. Returns the reason when the file could not be
    // written, empty on success; the old file is then kept.
    static QString write(const QString &path, const QVector<QPair<QString, QVariant>> &values);

private:
    bool m_exists = false;
    bool m_serialised = false;
    QMap<QString, QVariant> m_values;
};
