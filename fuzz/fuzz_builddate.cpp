#include "dialogs/qtsettings.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QDate date = QtSettings::parseBuildDate(text);
    // A date or none, and a line that reads as one of the three wordings either way.
    const QString line = QtSettings::buildLine(date, QDate(2026, 12, 16));
    if (!line.startsWith(QLatin1String("Built ")))
        std::abort();
    if (date.isValid() && (date.month() < 1 || date.month() > 12))
        std::abort();
    return 0;
}
