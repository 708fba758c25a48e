/*
 * Checks that the right language is installed for a user's preferences, that its texts are
 * complete and shown, and that they fit the dialogs. Expected texts are read straight from the
 * translation sources as XML and compared with what the program shows through its installed
 * translations. The installed language is state of the whole application: the tests of the dialogs
 * install one first and build the dialogs after it, and the cleanup goes back to "C". The menu
 * entries are checked as plain text files, with no language installed.
 */
#include "testmain.h"
#include "toolkittexts.h"
#include "waits.h"

#include "app/uilanguage.h"
#include "dialogs/qtabout.h"
#include "dialogs/qtsettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QScreen>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// These names serve as row names, as arguments to UiLanguage::install, as the ending of the
// translation source's file name and as the locale in the desktop entries' keys. So the region is
// written with an underscore, as in pt_BR. A language added here is picked up by every loop over
// the list, but rows of chosen_data are written by hand.
const QStringList shipped { "de", "es", "fr", "it", "ja", "ko", "nl", "pl", "pt_BR", "ru", "tr",
    "zh_CN" };

// One message element of a translation source. The context, source and comment together are what
// QCoreApplication::translate looks a text up by, so all three are kept.
struct Message
{
    QString context, source, comment;
    QStringList translations; // one, or one per plural form
    bool numerus = false;
};

// The messages of a language's translation source, read on their own, as the translator left them.
QList<Message> messagesOf(const QString &language)
{
    QFile file(PLUMBO_SOURCE_DIR "/translations/plumbo_" + language + ".ts");
    QList<Message> messages;
    // A source that can't be opened gives an empty list and no error here. The callers notice:
    // everyText wants at least 20 messages, and chosen wants titles that aren't empty.
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        // A message is stored at its end tag, when its child elements have been read. The start
        // tag puts a fresh Message in place of the last one, so no comment or translation carries
        // over to the next.
        if (xml.isEndElement() && xml.name() == QLatin1String("message"))
            messages << message;
        if (!xml.isStartElement())
            continue;
        // The name comes before the messages of its context, so it is held in a variable outside
        // the message and copied into each. For a plural message the translation element is passed
        // over, since it holds numerusform elements and readElementText fails on child elements;
        // the forms are then read one by one.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            message = Message { context, {}, {}, {},
                xml.attributes().value("numerus") == QLatin1String("yes") };
        else if (xml.name() == QLatin1String("source"))
            message.source = xml.readElementText();
        else if (xml.name() == QLatin1String("comment"))
            message.comment = xml.readElementText();
        else if (xml.name() == QLatin1String("numerusform")
            || (xml.name() == QLatin1String("translation") && !message.numerus))
            message.translations << xml.readElementText();
    }
    return messages;
}

// Takes the first message with this source text in whichever context it stands, and its first
// form. An unknown source or a message without translations gives an empty string.
QString translationOf(const QString &language, const QString &source)
{
    for (const Message &m : messagesOf(language))
        if (m.source == source)
            return m.translations.value(0);
    return QString();
}

// The letter a text marks with & for Alt, lower-cased; none when it marks none.
QChar mnemonic(const QString &text)
{
    // Stops one short of the end, since a last & has no letter after it.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != '&')
            continue;
        if (text.at(i + 1) != '&')
            return text.at(i + 1).toLower();
        // A doubled & stands for a plain ampersand, so both are passed over. In "A && &B" the pair
        // at 2 and 3 is skipped and the & at 5 gives 'b'.
        ++i;
    }
    return QChar();
}

// The controls whose text may not be cut: labels, check boxes, buttons; the group box's title.
QString cutOrOverlapping(QWidget *dialog)
{
    QStringList faults;
    const QList<QWidget *> widgets = dialog->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Nothing inside a dialog that hasn't been shown is visible, so the caller must show it
        // first, or no label or button is checked at all.
        if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)))
            continue;
        const QSize need = w->sizeHint();
        if (w->width() < need.width() || w->height() < need.height())
            faults << QString("'%1' is %2x%3, needs %4x%5")
                          .arg(w->property("text").toString())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(need.width())
                          .arg(need.height());
        // Only siblings are compared, because geometry() is relative to the parent. The order of
        // the pointers, w < other, lets each overlapping pair be reported once and not from both
        // sides.
        for (QWidget *other : widgets)
            if (other != w && other->parentWidget() == w->parentWidget() && other->isVisible()
                && (qobject_cast<QLabel *>(other) || qobject_cast<QAbstractButton *>(other))
                && other->geometry().intersects(w->geometry()) && w < other)
                faults << QString("'%1' overlaps '%2'")
                              .arg(w->property("text").toString(),
                                  other->property("text").toString());
    }
    for (QGroupBox *group : dialog->findChildren<QGroupBox *>())
        if (group->width() < group->fontMetrics().horizontalAdvance(group->title()))
            faults << QString("the title '%1' is cut").arg(group->title());
    // The frame is measured, not just the contents, against the part of the screen that panels and
    // task bars leave free.
    const QRect screen = dialog->screen()->availableGeometry();
    if (dialog->frameGeometry().width() > screen.width()
        || dialog->frameGeometry().height() > screen.height())
        faults << QString("the dialog, %1 wide, is wider than the screen")
                      .arg(dialog->frameGeometry().width());
    // An empty string means that no fault was found; otherwise it becomes the failure message.
    return faults.join("; ");
}

} // namespace

// Plumbo in the languages it ships: chosen from the user's interface languages, every text of the
// program translated, the toolkit's own texts in the same language, and nothing cut.
class TestLanguages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName("Plumbo.scr"); }
    // Runs after each data row, also a failed one, so that no row starts in the language of the
    // one before.
    void cleanup() { UiLanguage::install(QStringList { "C" }); }
    void chosen_data();
    void chosen();
    void everyText_data();
    void everyText();
    void fits_data();
    void fits();
    void toolkitTexts_data();
    void toolkitTexts();
    void desktopEntries_data();
    void desktopEntries();
};

// Where the last column is "OK", the button reads the same as in English, so those rows judge the
// language by the returned name and the two titles. The Spanish, Turkish, Chinese and Korean rows
// also show that the toolkit's own texts changed.
void TestLanguages::chosen_data()
{
    QTest::addColumn<QStringList>(
        "preferred"); // the user's interface languages, as the system lists them
    QTest::addColumn<QString>("language"); // the one installed; empty: English
    QTest::addColumn<QString>("ok"); // the toolkit's own text on the OK button
    QTest::newRow("C") << QStringList { "C" } << ""
                       << "OK";
    QTest::newRow("English, United States") << QStringList { "en-US", "en" } << ""
                                            << "OK";
    // English counts as a match and ends the search, although German is shipped and comes next. In
    // the Swahili rows below, a language that isn't shipped is passed over instead.
    QTest::newRow("English before German") << QStringList { "en-GB", "de-DE" } << ""
                                           << "OK";
    QTest::newRow("German") << QStringList { "de-DE", "de" } << "de"
                            << "OK";
    QTest::newRow("German, Austria") << QStringList { "de-AT" } << "de"
                                     << "OK";
    QTest::newRow("Brazilian Portuguese") << QStringList { "pt-BR" } << "pt_BR"
                                          << "OK";
    QTest::newRow("Brazilian Portuguese, as Linux writes it") << QStringList { "pt_BR" } << "pt_BR"
                                                              << "OK";
    // Brazilian Portuguese doesn't stand in for that of Portugal, nor Simplified Chinese for
    // Traditional below: both get English. German for Austria and Spanish for Mexico do fall back
    // to the plain language.
    QTest::newRow("Portuguese of Portugal") << QStringList { "pt-PT", "pt" } << ""
                                            << "OK";
    QTest::newRow("Spanish, Mexico") << QStringList { "es-MX" } << "es"
                                     << "Aceptar";
    QTest::newRow("Turkish") << QStringList { "tr-TR" } << "tr"
                             << "Tamam";
    QTest::newRow("Simplified Chinese")
        << QStringList { "zh-Hans-CN", "zh-CN", "zh" } << "zh_CN" << QString::fromUtf8("确定");
    QTest::newRow("Traditional Chinese") << QStringList { "zh-Hant-TW", "zh-TW" } << ""
                                         << "OK";
    QTest::newRow("Korean") << QStringList { "ko-KR" } << "ko" << QString::fromUtf8("확인");
    QTest::newRow("Swahili, then French") << QStringList { "sw-KE", "fr-FR" } << "fr"
                                          << "OK";
    QTest::newRow("Swahili alone") << QStringList { "sw-KE" } << ""
                                   << "OK";
}

void TestLanguages::chosen()
{
    QFETCH(QStringList, preferred);
    QFETCH(QString, language);
    QFETCH(QString, ok);
    QCOMPARE(UiLanguage::install(preferred), language);
    QtSettings settings;
    QtAbout about;
    const QString settingsTitle
        = language.isEmpty() ? "Settings" : translationOf(language, "Settings");
    const QString aboutTitle = language.isEmpty() ? "About" : translationOf(language, "About");
    // Makes a title missing from the source fail here, before an empty text is compared with a
    // dialog's title.
    QVERIFY(!settingsTitle.isEmpty() && !aboutTitle.isEmpty());
    QCOMPARE(settings.windowTitle(), settingsTitle);
    QCOMPARE(about.windowTitle(), aboutTitle);
    // The button's text may carry a & for its mnemonic, which the expected column leaves out.
    QCOMPARE(
        settings.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->text().remove('&'),
        ok);
}

void TestLanguages::everyText_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : shipped)
        QTest::newRow(qPrintable(language)) << language;
}

// What the program shows is what the translator wrote, for every text in the language's source;
// and the mnemonics of the settings dialog's controls are all different.
void TestLanguages::everyText()
{
    QFETCH(QString, language);
    const QList<Message> messages = messagesOf(language);
    // Without a lower bound, a source that is missing or nearly empty would pass, as the loop
    // would have little or nothing to check.
    QVERIFY(messages.size() >= 20);
    QCOMPARE(UiLanguage::install(QStringList { language }), language);
    for (const Message &m : messages) {
        // An empty string equals QString(), so one untranslated plural form is enough to fail the
        // message.
        QVERIFY2(
            !m.translations.isEmpty() && !m.translations.contains(QString()), qPrintable(m.source));
        // Named variables keep the bytes alive while translate reads them through plain pointers.
        const QByteArray context = m.context.toUtf8(), source = m.source.toUtf8(),
                         comment = m.comment.toUtf8();
        if (m.numerus) {
            // One of the plural forms, with the number in it.
            const QString shown = QCoreApplication::translate(
                context, source, comment.isEmpty() ? nullptr : comment.constData(), 7);
            // Which form belongs to 7 depends on the language's plural rule, so any of them is
            // accepted. The loop takes each form by value, since replace changes it in place: "%n"
            // becomes "7" in the copy only.
            bool oneOfThem = false;
            for (QString form : m.translations)
                oneOfThem |= form.replace("%n", "7") == shown;
            QVERIFY2(oneOfThem, qPrintable(m.source + " shows " + shown));
        } else {
            QCOMPARE(QCoreApplication::translate(
                         context, source, comment.isEmpty() ? nullptr : comment.constData()),
                m.translations.first());
        }
        // Placeholders and the music's notes are kept.
        for (const QString &kept : { QString("%1"), QString("%2"), QString("%3"), QString("%n"),
                 QString::fromUtf8("♩ ♪"), QString::fromUtf8("♫ ♬") })
            if (m.source.contains(kept))
                for (const QString &form : m.translations)
                    QVERIFY2(form.contains(kept), qPrintable(m.source + " -> " + form));
    }
    QtSettings settings;
    QList<QChar> letters;
    // A label's & works as a shortcut only when the label has a buddy to pass the focus to, so
    // other labels are left out.
    for (QLabel *label : settings.findChildren<QLabel *>())
        if (label->buddy())
            letters << mnemonic(label->text());
    for (QAbstractButton *button : settings.findChildren<QAbstractButton *>())
        if (!mnemonic(button->text()).isNull())
            letters << mnemonic(button->text());
    // A button whose translation lost its & adds no letter, and the count falls short of five.
    // Letters were lower-cased, so &S and &s count as the same key below.
    QCOMPARE(letters.size(), 5);
    for (QChar letter : letters)
        QVERIFY2(
            letters.count(letter) == 1, qPrintable(QString("Alt+%1 is taken twice").arg(letter)));
}

void TestLanguages::fits_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    for (const QString &language : shipped)
        QTest::newRow(qPrintable(language)) << language;
}

// Both dialogs keep the fixed size their layouts ask for; in every language each text fits.
void TestLanguages::fits()
{
    QFETCH(QString, language);
    // English is the empty string in the data, which is also what install returns for "C", so one
    // comparison serves both cases.
    QCOMPARE(UiLanguage::install(QStringList { language.isEmpty() ? "C" : language }), language);
    QtSettings settings;
    settings.show();
    // The check looks at visible widgets and their final sizes, so it has to wait until the window
    // is on the screen.
    VERIFY_WAITED(exposed(&settings));
    QString faults = cutOrOverlapping(&settings);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    qInfo("%s: settings %dx%d", qPrintable(language.isEmpty() ? "English" : language),
        settings.width(), settings.height());
    QtAbout about(&settings);
    about.show();
    VERIFY_WAITED(exposed(&about));
    faults = cutOrOverlapping(&about);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestLanguages::toolkitTexts_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : shipped)
        QTest::newRow(qPrintable(language)) << language;
}

// The toolkit's own texts the program shows, as the toolkit's whole catalogue of the language has
// them, though the program carries only a cut of it.
void TestLanguages::toolkitTexts()
{
    QFETCH(QString, language);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 has path() where Qt 5 has location().
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    const QString differ = toolkitTextsDiffer(language, folder);
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
}

void TestLanguages::desktopEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("menu entry") << "plumbo.desktop.in"
                                << QStringList { "Name", "GenericName", "Comment", "Keywords" };
    QTest::newRow("screen savers' entry")
        << "plumbo-screensaver.desktop.in" << QStringList { "Name", "Comment", "Keywords" };
}

// What desktops show of Plumbo in their menus and screen saver lists, in the same languages.
void TestLanguages::desktopEntries()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, keys);
    QFile file(PLUMBO_SOURCE_DIR "/dist/linux/" + entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (const QString &key : keys)
        for (const QString &language : shipped) {
            // For example "Name[de]=". As it must begin the line, "GenericName[de]=" isn't taken
            // for it, and the line must be longer than the prefix, so a key with an empty value
            // counts as not found.
            const QString prefix = QString("%1[%2]=").arg(key, language);
            bool found = false;
            for (const QString &line : lines)
                found |= line.startsWith(prefix) && line.size() > prefix.size();
            QVERIFY2(found, qPrintable(prefix));
        }
}

// The tests build real dialogs, so they need the application object with a GUI that QTEST_MAIN
// sets up.
PLUMBO_TEST(QTEST_MAIN, TestLanguages)
#include "tst_languages.moc"
