#include "app/uilanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTranslator>

namespace {

const QString folder = QStringLiteral(":/translations/");

// The catalogue for "pt-BR", "pt_BR", "zh-Hans-CN" or "de": the language with its region or
// script, else the language alone ("de" for "de-AT"). Another region's is not taken: Brazilian
// texts are not Portugal's, nor are Simplified Chinese ones Taiwan's.
QString catalogueFor(QString uiLanguage)
{
    uiLanguage.replace(QLatin1Char('-'), QLatin1Char('_'));
    QStringList candidates { uiLanguage };
    if (uiLanguage.contains(QLatin1Char('_')))
        candidates << QLocale(uiLanguage).name(); // zh_Hans_CN: zh_CN
    candidates << uiLanguage.section(QLatin1Char('_'), 0, 0);
    for (const QString &candidate : candidates)
        if (QFile::exists(folder + QStringLiteral("plumbo_") + candidate + QStringLiteral(".qm")))
            return candidate;
    return QString();
}

} // namespace

QString UiLanguage::install(const QStringList &uiLanguages)
{
    // Built into the library, whose resources are not registered on their own.
    Q_INIT_RESOURCE(translations);
    static QTranslator own;
    static QTranslator toolkit;
    QCoreApplication::removeTranslator(&own);
    QCoreApplication::removeTranslator(&toolkit);
    for (const QString &uiLanguage : uiLanguages) {
        // The user may prefer English to a language Plumbo also speaks.
        if (uiLanguage == QLatin1String("C") || uiLanguage.startsWith(QLatin1String("en")))
            return QString();
        const QString language = catalogueFor(uiLanguage);
        if (language.isEmpty())
            continue;
        if (own.load(folder + QStringLiteral("plumbo_") + language))
            QCoreApplication::installTranslator(&own);
        if (toolkit.load(folder + QStringLiteral("qtbase_") + language))
            QCoreApplication::installTranslator(&toolkit);
        return language;
    }
    return QString();
}
