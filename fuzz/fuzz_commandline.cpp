#include "app/mode.h"
#include "app/qtpreview.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

// The mode as the command line's rules put it, without the toolkit's case mapping: only the
// second character of argument 1 counts, and only p, P, s and S lower-case to p or s.
Mode expectedMode(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return Mode::Settings;
    const ushort c = arguments.at(1).at(1).unicode();
    if (c == 'p' || c == 'P')
        return Mode::Preview;
    if (c == 's' || c == 'S')
        return Mode::Saver;
    return Mode::Settings;
}

// The value of a plain decimal text ("0", or digits without a leading zero) of at most
// 4294967295, worked out digit by digit; -1 for any other text.
qint64 plainDecimal(const QString &text)
{
    if (text.isEmpty() || text.size() > 10 || (text.size() > 1 && text.at(0) == QLatin1Char('0')))
        return -1;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 4294967295LL ? value : -1;
}

} // namespace

// Arguments separated by NUL bytes, as the program receives them after its own path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments { QStringLiteral("Plumbo.scr") };
    for (const QByteArray &part :
        QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\0'))
        arguments << QString::fromUtf8(part);

    if (modeFromArguments(arguments) != expectedMode(arguments))
        std::abort();
    if (previewHandleText(arguments) != (arguments.size() > 2 ? arguments.at(2) : QString()))
        std::abort();

    // A plain decimal handle is that window; a handle of any other text is either 0 or the same
    // number written with blank space, a sign or leading zeros.
    for (const QString &text : { previewHandleText(arguments), settingsOwnerText(arguments) }) {
        const quint64 handle = QtPreview::handleFromText(text);
        const qint64 plain = plainDecimal(text);
        if (plain >= 0 && handle != quint64(plain))
            std::abort();
        if (plain < 0 && handle != 0) {
            QString bare = text.trimmed();
            if (bare.startsWith(QLatin1Char('+')))
                bare.remove(0, 1);
            while (bare.size() > 1 && bare.startsWith(QLatin1Char('0')))
                bare.remove(0, 1);
            if (bare != QString::number(handle))
                std::abort();
        }
    }
    // The owner is the text after "/c:" exactly.
    const QString first = arguments.size() > 1 ? arguments.at(1) : QString();
    const bool ownerForm = first.size() >= 3
        && (first.at(1) == QLatin1Char('c') || first.at(1) == QLatin1Char('C'))
        && first.at(2) == QLatin1Char(':');
    if (settingsOwnerText(arguments) != (ownerForm ? first.mid(3) : QString()))
        std::abort();
    return 0;
}
