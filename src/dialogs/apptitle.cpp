/*
 * Makes the padded title afresh on each call: "plumbo.SCR" gives " plumbo ".
 */
#include "dialogs/apptitle.h"

#include <QCoreApplication>

QString applicationTitle()
{
    QString name = QCoreApplication::applicationName();
    if (name.endsWith(QLatin1String(".scr"), Qt::CaseInsensitive))
        name.chop(4);
    return QLatin1Char(' ') + name + QLatin1Char(' ');
}
