/*
 * Parses INI bytes into top-level values and writes changed settings back. Reading makes two
 * passes with nextLine: parse first cuts the data into raw text per section, then splits each
 * section's lines into key and value, which unescapeKey, unescapeValue and toVariant decode.
 * Serialised values are only flagged, and write consults that flag before it lets QSettings load
 * the same file. With the flag set, or with an oversized file, writeClean replaces the file
 * without QSettings seeing it.
 */
#include "settings/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSaveFile>
#include <QSettings>
#include <QSize>
#include <QStringList>

#include <cstring>

// The reading rules below are the toolkit's INI syntax, quirks included, so that any file reads as
// it always has; only the deserialisation of values is left out.

namespace {

#ifdef Q_OS_WIN
// The toolkit matches INI keys and sections regardless of case on Windows only.
constexpr bool keysIgnoreCase = true;
#else
constexpr bool keysIgnoreCase = false;
#endif

// Applied both when parse stores a key and when value looks one up, so the two sides must keep
// using the same folding.
QString keyOf(const QString &key)
{
    return keysIgnoreCase ? key.toLower() : key;
}

// Line ends count as space here, so blank lines vanish when nextLine skips leading space. The
// trimming of keys and values tests for blanks and tabs alone.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// Offsets into the data given to nextLine, not a copy. The equals field is an absolute offset too,
// or -1 when the line has no '=' outside quotes.
struct Line
{
    int start = 0;
    int length = 0;
    int equals = -1;
};

// The next logical line from pos: a line end inside quotes or after a backslash continues it,
// comment lines (';' first) are skipped, and ';' outside quotes ends it.
bool nextLine(const QByteArray &data, int &pos, Line &line)
{
    // Returns false only at the end of the data, since a line that is found holds at least one
    // character. An unclosed quote makes the line run on to the end of the data.
    const char *d = data.constData();
    const int size = data.size();
    bool inQuotes = false;
    int start = pos;
    while (start < size && isSpace(d[start]))
        ++start;
    line.equals = -1;
    int i = start;
    bool ended = false;
    while (i < size && !ended) {
        const char ch = d[i++];
        if (!isSpecial(ch))
            continue;
        switch (ch) {
        case '=':
            // Only the first '=' outside quotes separates key from value: in "a=b=c" equals is 1
            // and the value is "b=c".
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
            break;
        case '\n':
        case '\r':
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                // The line end is left unread; the next call skips it as leading space.
                --i;
                ended = true;
            }
            break;
        case '\\':
            // The character after a backslash is consumed unseen, so \" does not toggle the quotes
            // and \; does not end the line. A two-character line end is swallowed whole, or its
            // second half would end the line.
            if (i < size) {
                const char next = d[i++];
                if (i < size && ((next == '\n' && d[i] == '\r') || (next == '\r' && d[i] == '\n')))
                    ++i;
            }
            break;
        case '"':
            inQuotes = !inQuotes;
            break;
        default: // ';'
            // Since i is already one past ch, this means that ';' is the line's first character.
            // The comment is skipped, and the search for a line starts afresh after it within the
            // same call.
            if (i == start + 1) {
                while (i < size && d[i] != '\n' && d[i] != '\r')
                    ++i;
                while (i < size && isSpace(d[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                // Stepping back makes the next call start at the ';' and take it as a comment. For
                // "a=1;note" this call yields "a=1" and the next one skips ";note".
                --i;
                ended = true;
            }
        }
    }
    pos = i;
    line.start = start;
    line.length = i - start;
    return line.length > 0;
}

// Keys and section names: '\' stands for '/', %XX for a Latin-1 character, %UXXXX for any other.
QString unescapeKey(const QByteArray &key, int from, int to)
{
    QString result;
    int i = from;
    while (i < to) {
        const char ch = key.at(i);
        if (ch == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == to - 1) {
            result += QLatin1Char(ch);
            ++i;
            continue;
        }
        int first = i + 1;
        int digits = 2;
        if (key.at(first) == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        // The key may be the text of a whole section, so the digits must be checked against the
        // end of the key, not the end of the array.
        const int code = first + digits > to ? 0 : key.mid(first, digits).toInt(&ok, 16);
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// Removes blanks and tabs from the end but never below index limit. Callers set the limit just
// after the last escape or quoted part, which protects spaces that were written on purpose.
void chopTrailingSpaces(QString &text, int limit)
{
    int n = text.size() - 1;
    while (n >= limit && (text.at(n) == QLatin1Char(' ') || text.at(n) == QLatin1Char('\t')))
        text.truncate(n--);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Zero means that c is no one-letter escape, which lets the caller test the result directly.
char simpleEscape(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return 0;
    }
}

// A value: C-like escapes, quoted parts, and "a, b" making a list (true is returned, with the
// items in list; otherwise the text is in text).
bool unescapeValue(
    const QByteArray &data, int from, int to, bool utf8, QString &text, QStringList &list)
{
    // Walks the bytes once, adding plain runs and decoded escapes to text. Each comma outside
    // quotes moves text into list. The caller must pass text empty, as nothing here clears it
    // before the first item.
    const char *d = data.constData();
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    int i = from;
    auto skipSpaces = [&] {
        while (i < to && (d[i] == ' ' || d[i] == '\t'))
            ++i;
    };
    // Every return goes through here, so the last item of a list is not lost when the value ends
    // in the middle of an escape. "a," gives two items, the second one empty.
    auto finish = [&] {
        if (isList)
            list.append(text);
        return isList;
    };

    skipSpaces();
    int chopLimit = text.size();
    while (i < to) {
        const char ch = d[i];
        if (ch == '\\') {
            if (++i >= to)
                return finish();
            const char c = d[i++];
            // An escape matched by none of these branches, such as \q, adds nothing: the backslash
            // and the letter are both dropped.
            if (const char plain = simpleEscape(c)) {
                text += QLatin1Char(plain);
            } else if (c == 'x' || (c >= '0' && c <= '7')) {
                // Any number of digits, folded into 16 bits.
                const bool hex = c == 'x';
                if (hex && (i >= to || hexValue(d[i]) < 0)) {
                    if (i >= to)
                        return finish();
                    chopLimit = text.size(); // a lone \x is dropped
                    continue;
                }
                char16_t value = hex ? 0 : char16_t(c - '0');
                // "\101" runs 1, 8, 65 and gives "A". As the digits are taken greedily, "\x41b" is
                // one character, 0x41b, and "\x12345" keeps only its low 16 bits, 0x2345.
                while (i < to && (hex ? hexValue(d[i]) >= 0 : (d[i] >= '0' && d[i] <= '7'))) {
                    value = char16_t(
                        hex ? (value << 4) + hexValue(d[i]) : (value << 3) + (d[i] - '0'));
                    ++i;
                }
                text += QChar(value);
                if (i >= to)
                    return finish();
            } else if ((c == '\n' || c == '\r') && i < to) {
                const char c2 = d[i];
                if ((c2 == '\n' || c2 == '\r') && c2 != c)
                    ++i;
            }
            // What stands before this point is exempt from trimming; blanks that follow the escape
            // can still be cut.
            chopLimit = text.size();
            continue;
        }
        if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Blanks right after a closing quote are dropped. Because quoted stays set until the
            // next comma, the rest of this item is not trimmed at its end.
            if (!inQuotes) {
                skipSpaces();
                chopLimit = text.size();
            }
            continue;
        }
        // A comma inside quotes falls through to the plain text below.
        if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces(text, chopLimit);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
            continue;
        }
        // Starting one past i guarantees progress: a quoted comma is taken as text here, where a
        // search from i itself would stop on it forever.
        int j = i + 1;
        while (j < to && d[j] != '\\' && d[j] != '"' && d[j] != ',')
            ++j;
        // Runs break only at ASCII characters, which never occur inside a multi-byte UTF-8
        // sequence, so no character is split between two runs.
        text += utf8 ? QString::fromUtf8(d + i, j - i) : QString::fromLatin1(d + i, j - i);
        i = j;
    }
    if (!quoted)
        chopTrailingSpaces(text, chopLimit);
    return finish();
}

// "(1 2 3 4)": every space and the closing parenthesis end an item; a ')' before the end ends one
// without starting the next afresh, as the toolkit has it.
QStringList splitArguments(const QString &s, int open)
{
    QStringList result;
    QString item;
    for (int i = open + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(')')) {
            result.append(item);
        } else if (c == QLatin1Char(' ')) {
            result.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return result;
}

// The toolkit's "@Type(...)" forms, except that nothing is deserialised.
QVariant toVariant(const QString &s, bool &serialised)
{
    if (!s.startsWith(QLatin1Char('@')))
        return s;
    if (s.endsWith(QLatin1Char(')'))) {
        // The prefix is 11 characters long, and the 12 subtracted include the closing parenthesis:
        // "@ByteArray(ab)" has 14 characters, leaving the two of "ab".
        if (s.startsWith(QLatin1String("@ByteArray(")))
            return QVariant(s.mid(11, s.size() - 12).toLatin1());
        if (s.startsWith(QLatin1String("@String(")))
            return QVariant(s.mid(8, s.size() - 9));
        if (s.startsWith(QLatin1String("@Variant(")) || s.startsWith(QLatin1String("@DateTime("))) {
            serialised = true;
            return QVariant();
        }
        auto numbers = [&s](int open) { return splitArguments(s, open); };
        if (s.startsWith(QLatin1String("@Rect("))) {
            const QStringList n = numbers(5);
            if (n.size() == 4)
                return QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        } else if (s.startsWith(QLatin1String("@Size("))) {
            const QStringList n = numbers(5);
            if (n.size() == 2)
                return QSize(n[0].toInt(), n[1].toInt());
        } else if (s.startsWith(QLatin1String("@Point("))) {
            const QStringList n = numbers(6);
            if (n.size() == 2)
                return QPoint(n[0].toInt(), n[1].toInt());
        } else if (s == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    // A doubled '@' stands for a literal one: "@@home" reads as "@home".
    if (s.startsWith(QLatin1String("@@")))
        return s.mid(1);
    return s;
}

// Gives a QStringList when no item is typed, otherwise a QVariantList.
QVariant listToVariant(const QStringList &items, bool &serialised)
{
    QStringList plain = items;
    for (int i = 0; i < plain.size(); ++i) {
        if (!plain.at(i).startsWith(QLatin1Char('@')))
            continue;
        if (plain.at(i).startsWith(QLatin1String("@@"))) {
            plain[i].remove(0, 1);
            continue;
        }
        // One typed item makes every item typed.
        QVariantList typed;
        // Starts again from the untouched items rather than plain, because toVariant removes the
        // doubled '@' itself and would otherwise see some items already stripped.
        for (const QString &item : items)
            typed.append(toVariant(item, serialised));
        return typed;
    }
    return plain;
}

QString translate(const char *text)
{
    return QCoreApplication::translate("SettingsFile", text);
}

// Why the toolkit could not write the file, asked of the system by trying the same writes.
QString writeFailureReason(const QString &path)
{
    // Append mode keeps the trial from truncating the existing file.
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return file.errorString();
    }
    // QSaveFile writes to a temporary file beside the target, so this finds a folder that refuses
    // new files. Cancelling leaves the target untouched.
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
    return translate("the file could not be written");
}

// The four settings alone, as the toolkit writes them into a new file.
QString writeClean(const QString &path, const QVector<QPair<QString, QVariant>> &values)
{
#ifdef Q_OS_WIN
    const QByteArray eol("\r\n");
    QVector<QPair<QString, QVariant>> ordered = values;
#else
    const QByteArray eol("\n");
    // QMap yields its keys in sorted order, and a key given twice keeps its last value.
    QMap<QString, QVariant> sorted;
    for (const auto &value : values)
        sorted.insert(value.first, value.second);
    QVector<QPair<QString, QVariant>> ordered;
    for (auto i = sorted.cbegin(); i != sorted.cend(); ++i)
        ordered.append(qMakePair(i.key(), i.value()));
#endif
    QByteArray text = "[General]" + eol;
    for (const auto &value : ordered)
        text += value.first.toLatin1() + '=' + value.second.toString().toLatin1() + eol;
    // The target is replaced only by commit, so a failed open or a short write leaves the old file
    // in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return file.errorString();
    return QString();
}

} // namespace

SettingsFile SettingsFile::read(const QString &path)
{
    const QFileInfo info(path);
    // Checked before opening, so that something other than a regular file is never opened.
    if (!info.exists() || !info.isFile() || info.size() > maxSize)
        return SettingsFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SettingsFile empty;
        empty.m_exists = true;
        return empty;
    }
    // Asks for one byte more than allowed: the file may have grown since its size was checked, and
    // the extra byte reveals that.
    const QByteArray data = file.read(maxSize + 1);
    if (data.size() > maxSize)
        return SettingsFile();
    return parse(data);
}

SettingsFile SettingsFile::parse(const QByteArray &data)
{
    SettingsFile file;
    file.m_exists = true;

    // Sections first, as raw text: those of one name are joined in order, so that a later key
    // wins. A UTF-8 byte-order mark sets the encoding of the values.
    bool utf8 = false;
    int pos = 0;
    if (data.startsWith("\xef\xbb\xbf")) {
        utf8 = true;
        pos = 3;
    }
    QMap<QString, QByteArray> sections;
    QString section; // empty: the top level
    int sectionStart = 0;
    // Must run before section changes, since the text up to end belongs to the section still open.
    // The added line end keeps the last line of one part from merging with the first line of the
    // next.
    auto flush = [&](int end) {
        QByteArray &text = sections[section];
        if (!text.isEmpty())
            text += '\n';
        text += data.mid(sectionStart, end - sectionStart);
    };
    Line line;
    while (nextLine(data, pos, line)) {
        // Header lines are recognised through nextLine, so a '[' inside a quoted or continued
        // value does not open a section.
        if (data.at(line.start) != '[')
            continue;
        flush(line.start);
        const int lineEnd = line.start + line.length;
        const char *close = static_cast<const char *>(
            memchr(data.constData() + line.start, ']', size_t(line.length)));
        // Without a closing ']' the name runs to the end of the line.
        const int nameEnd = close ? int(close - data.constData()) : lineEnd;
        const QByteArray name = data.mid(line.start + 1, nameEnd - line.start - 1).trimmed();
        // The plain name means the top level in any case, while "%general" names a real section
        // called general. The '/' appended to real names keeps even "[]" apart from the empty name
        // of the top level.
        if (name.compare("general", Qt::CaseInsensitive) == 0)
            section.clear();
        else if (name.compare("%general", Qt::CaseInsensitive) == 0)
            section = keyOf(QString::fromLatin1(name.constData() + 1)) + QLatin1Char('/');
        else
            section = keyOf(unescapeKey(name, 0, name.size())) + QLatin1Char('/');
        sectionStart = pos;
    }
    // Stores the last section, or all of the data as top level when there was no header.
    flush(data.size());

    for (auto s = sections.cbegin(); s != sections.cend(); ++s) {
        const QByteArray &text = s.value();
        int at = 0;
        while (nextLine(text, at, line)) {
            if (line.equals == -1)
                continue;
            int keyEnd = line.equals;
            while (
                keyEnd > line.start && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
                --keyEnd;
            QString value;
            QStringList items;
            // Values are decoded in every section, although only those at the top level are
            // stored, because m_serialised has to cover the whole file.
            const bool isList = unescapeValue(
                text, line.equals + 1, line.start + line.length, utf8, value, items);
            const QVariant variant = isList ? listToVariant(items, file.m_serialised)
                                            : toVariant(value, file.m_serialised);
            if (s.key().isEmpty())
                file.m_values.insert(keyOf(unescapeKey(text, line.start, keyEnd)), variant);
        }
    }
    return file;
}

QVariant SettingsFile::value(const QString &key) const
{
    return m_values.value(keyOf(key));
}

QString SettingsFile::write(const QString &path, const QVector<QPair<QString, QVariant>> &values)
{
    const QFileInfo info(path);
    // A user's own folder for it may not be there yet; when it cannot be made, the writes below
    // say why.
    QDir().mkpath(info.absolutePath());
    if (info.exists() && !info.isFile())
        return translate("it is not a regular file");
    // QSettings would load the existing file before changing it, serialised values included, so
    // such a file must be caught before the object below is built.
    if (info.exists() && (info.size() > maxSize || read(path).holdsSerialised()))
        return writeClean(path, values);

    QSettings settings(path, QSettings::IniFormat);
    for (const auto &value : values)
        settings.setValue(value.first, value.second);
    // Forces the write now, so that status reports on it; left to the destructor, a failure would
    // go unnoticed.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return QString();
    return writeFailureReason(path);
}
