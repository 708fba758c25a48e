#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The language Plumbo speaks: the first of the user's interface languages that it has texts in
// (on Windows the display language, on Linux LANGUAGE, LC_MESSAGES or LANG), with the toolkit's
// own texts in the same language. English, the language the texts are written in, needs nothing.
struct UiLanguage
{
    // Installs the translations for the first of the interface languages (BCP 47 tags or locale
    // names, most preferred first) that Plumbo has; returns the language they are in ("de",
    // "pt_BR"), or an empty text for English.
    static QString install(const QStringList &uiLanguages = QLocale::system().uiLanguages());
};
