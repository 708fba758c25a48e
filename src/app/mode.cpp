/*
 * Picks the mode and the handle texts by argument position, checking lengths before each access.
 */
#include "app/mode.h"

Mode modeFromArguments(const QStringList &arguments)
{
    // Argument 0 is the program, so a bare run or a lone "/" opens the settings.
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return Mode::Settings;
    const QChar c = arguments.at(1).at(1).toLower();
    if (c.unicode() > 0xff)
        return Mode::Settings;
    if (c == QLatin1Char('p'))
        return Mode::Preview;
    if (c == QLatin1Char('s'))
        return Mode::Saver;
    return Mode::Settings;
}

QString previewHandleText(const QStringList &arguments)
{
    return arguments.size() > 2 ? arguments.at(2) : QString();
}

QString settingsOwnerText(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 3
        || arguments.at(1).at(1).toLower() != QLatin1Char('c')
        || arguments.at(1).at(2) != QLatin1Char(':'))
        return QString();
    // "/c:123" gives "123", and "/c:" gives an empty text.
    return arguments.at(1).mid(3);
}
