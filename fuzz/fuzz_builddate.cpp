#include "dialogs/qtsettings.h"

#include <QApplication>
#include <QLocale>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *const months[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
const char *const weekdays[]
    = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };

// Sakamoto's rule for the day of the week of a Gregorian date, 0 for Sunday.
int weekday(int y, int m, int d)
{
    static const int offsets[] = { 0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4 };
    if (m < 3)
        --y;
    return (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;
}

int daysInMonth(int y, int m)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    return 0;
}

// Two inputs in one: any text is parsed without harm, and the first bytes pick a date and a
// distance, whose build-date text in the compiler's form must parse back to that very date and
// whose build line must name that date's weekday and the distance in days.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QDate anyDate = QtSettings::parseBuildDate(text);
    if (!QtSettings::buildLine(anyDate, QDate(2026, 12, 16)).startsWith(QLatin1String("Built ")))
        std::abort();

    if (size < 6)
        return 0;
    const int year = 1900 + (data[0] | data[1] << 8) % 8000;
    const int month = 1 + data[2] % 12;
    const int day = 1 + data[3] % daysInMonth(year, month);
    const int ago = int(qint16(data[4] | data[5] << 8));
    char compiler[16];
    std::snprintf(compiler, sizeof compiler, "%s %2d %d", months[month - 1], day, year);

    const QDate built = QtSettings::parseBuildDate(QString::fromLatin1(compiler));
    if (built.year() != year || built.month() != month || built.day() != day)
        std::abort();
    const QString line = QtSettings::buildLine(built, built.addDays(ago));
    const QString named = QString::fromLatin1(weekdays[weekday(year, month, day)]);
    if (!line.contains(named + QStringLiteral(", ") + QString::number(day) + QLatin1Char(' ')))
        std::abort();
    const QString expectedStart = ago == 0 ? QStringLiteral("Built today, ")
        : ago == 1                         ? QStringLiteral("Built yesterday, ")
                                           : QStringLiteral("Built on ");
    if (!line.startsWith(expectedStart))
        std::abort();
    if (ago != 0 && ago != 1 && !line.endsWith(QStringLiteral(", %1 days ago").arg(ago)))
        std::abort();
    return 0;
}
