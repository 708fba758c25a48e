#include "dialogs/qtabout.h"
#include "dialogs/qtsettings.h"
#include "sim/qvgrid.h"
#include "view/qtpipe.h"
#include "geometry/qvsphere.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

namespace {

QString iniPath()
{
    return QCoreApplication::applicationDirPath() + "/Plumbo.ini";
}

void writeIni(const QByteArray &text)
{
    QFile out(iniPath());
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.flush();
    static int generation = 0;
    out.setFileTime(QDateTime::currentDateTime().addSecs(++generation), QFileDevice::FileModificationTime);
}

QCheckBox *checkBox(QWidget &dialog, const QString &text)
{
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text() == text)
            return box;
    return nullptr;
}

QPushButton *button(QWidget &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text().remove('&') == text)
            return b;
    return nullptr;
}

QMap<QString, QString> readIni()
{
    QMap<QString, QString> values;
    QFile in(iniPath());
    if (!in.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : in.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return values;
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init() { QFile::remove(iniPath()); }
    void cleanup() { QFile::remove(iniPath()); }
    void defaults();
    void controlsActOnPreview();
    void countOutsideSpinRange();
    void closing_data();
    void closing();
    void aboutBox_data();
    void aboutBox();
    void aboutContents();
    void buildLine_data();
    void buildLine();
    void parseBuildDate_data();
    void parseBuildDate();
    void systemLine();
};

void TestDialogs::defaults()
{
    QCoreApplication::setApplicationName("Plumbo.scr");
    auto dialog = std::make_unique<QtSettings>();
    QCOMPARE(dialog->windowTitle(), QString("Settings"));
    QCOMPARE(dialog->windowFlags() & ~Qt::Dialog,
             Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QCOMPARE(dialog->findChild<QGroupBox *>()->title(), QString(" Plumbo "));
    QCOMPARE(dialog->findChild<QSpinBox *>()->value(), 4);
    QCOMPARE(dialog->findChild<QSpinBox *>()->minimum(), 1);
    QCOMPARE(dialog->findChild<QSpinBox *>()->maximum(), 10);
    QVERIFY(checkBox(*dialog, "Show nodes")->isChecked());
    QVERIFY(checkBox(*dialog, "Rotate model")->isChecked());
    QVERIFY(!checkBox(*dialog, "Rectangular pipes")->isChecked());
    QVERIFY(button(*dialog, "About..."));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());

    bool musicFound = false;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text().contains(QStringLiteral("\u2669 \u266a Recommended tune \u266b \u266c"))) {
            musicFound = label->openExternalLinks() && label->text().startsWith("<a href=\"https://");
        }
    }
    QVERIFY(musicFound);

    dialog.reset();
    const QMap<QString, QString> written = readIni();
    QCOMPARE(written, (QMap<QString, QString>{{"Node", "true"}, {"Pipe", "4"},
                                               {"RotateModel", "true"}, {"SectionR", "false"}}));
}

void TestDialogs::controlsActOnPreview()
{
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QtPipe *preview = dialog.preview();
    QTRY_VERIFY(preview->grid());
    QvGrid *grid = preview->grid();

    dialog.findChild<QSpinBox *>()->setValue(6);
    QCOMPARE(preview->pipe(), 6);
    QVERIFY(preview->grid() != grid);
    QCOMPARE(preview->grid()->pipes().size(), 6);
    grid = preview->grid();

    QTest::mouseClick(checkBox(dialog, "Show nodes"), Qt::LeftButton);
    QCOMPARE(preview->node(), false);
    QVERIFY(preview->grid() != grid);
    QCOMPARE(preview->grid()->sphereNode()->scale, 0.2);
    grid = preview->grid();

    QTest::mouseClick(checkBox(dialog, "Rectangular pipes"), Qt::LeftButton);
    QCOMPARE(preview->sectionR(), true);
    QVERIFY(preview->grid() != grid);
    QVERIFY(preview->grid()->sectionR());
    grid = preview->grid();

    // Turning stops without a restart.
    QTest::mouseClick(checkBox(dialog, "Rotate model"), Qt::LeftButton);
    QCOMPARE(preview->rotateModel(), false);
    QCOMPARE(preview->grid(), grid);
    QTest::keyClick(checkBox(dialog, "Rotate model"), Qt::Key_Space);
    QCOMPARE(preview->rotateModel(), true);
    QTest::qWait(200);
}

void TestDialogs::countOutsideSpinRange()
{
    writeIni("[General]\nNode=true\nRotateModel=true\nSectionR=false\nPipe=11\n");
    {
        QtSettings dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.findChild<QSpinBox *>()->value(), 10);
        // Building the dialog called no setter: the preview keeps the file's count.
        QCOMPARE(dialog.preview()->pipe(), 11);
        QTRY_VERIFY(dialog.preview()->grid());
        QCOMPARE(dialog.preview()->grid()->pipes().size(), 11);
    }
    QCOMPARE(readIni().value("Pipe"), QString("11"));

    writeIni("[General]\nNode=true\nRotateModel=true\nSectionR=false\nPipe=0\n");
    {
        QtSettings dialog;
        QCOMPARE(dialog.findChild<QSpinBox *>()->value(), 1);
        QCOMPARE(dialog.preview()->pipe(), 0);
        dialog.findChild<QSpinBox *>()->setValue(3);
    }
    QCOMPARE(readIni().value("Pipe"), QString("3"));
}

void TestDialogs::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "ok";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close button") << "close";
}

void TestDialogs::closing()
{
    QFETCH(QString, how);
    auto dialog = std::make_unique<QtSettings>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->findChild<QSpinBox *>()->setValue(8);
    QTest::mouseClick(checkBox(*dialog, "Rectangular pipes"), Qt::LeftButton);

    if (how == "ok")
        QTest::mouseClick(button(*dialog, "OK"), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
        QVERIFY(dialog->close());
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(!QFile::exists(iniPath()));
    dialog.reset();
    QCOMPARE(readIni(), (QMap<QString, QString>{{"Node", "true"}, {"Pipe", "8"},
                                                 {"RotateModel", "true"}, {"SectionR", "true"}}));
}

void TestDialogs::aboutBox_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("OK") << false;
    QTest::newRow("Escape") << true;
}

void TestDialogs::aboutBox()
{
    QFETCH(bool, byEscape);
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY(dialog.preview()->grid());
    QvGrid *grid = dialog.preview()->grid();

    bool sawAbout = false, settingsBlocked = false;
    QTimer::singleShot(300, this, [&] {
        auto *about = qobject_cast<QtAbout *>(QApplication::activeModalWidget());
        if (!about)
            return;
        sawAbout = about->isVisible() && about->parentWidget() == &dialog;
        settingsBlocked = !dialog.isEnabled() || QApplication::activeModalWidget() != &dialog;
        if (byEscape)
            QTest::keyClick(about, Qt::Key_Escape);
        else
            QTest::mouseClick(button(*about, "OK"), Qt::LeftButton);
    });
    QTest::mouseClick(button(dialog, "About..."), Qt::LeftButton);
    // Back from the modal loop: the box is gone, the settings dialog untouched.
    QVERIFY(sawAbout);
    QVERIFY(settingsBlocked);
    QVERIFY(!dialog.findChild<QtAbout *>());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.preview()->grid(), grid);
    QCOMPARE(dialog.preview()->pipe(), 4);
}

void TestDialogs::aboutContents()
{
    QCoreApplication::setApplicationName("Plumbo.scr");
    QtAbout about;
    QCOMPARE(about.windowTitle(), QString("About"));
    QCOMPARE(about.windowFlags() & ~Qt::Dialog, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QCOMPARE(about.findChild<QGroupBox *>()->title(), QString(" Plumbo "));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    const QList<QLabel *> labels = about.findChildren<QLabel *>();
    QCOMPARE(labels.size(), 4);
    for (QLabel *label : labels)
        QCOMPARE(label->alignment(), Qt::AlignCenter);
    QVERIFY(labels[0]->font().bold() && labels[0]->openExternalLinks());
    QVERIFY(!labels[1]->font().bold() && labels[1]->openExternalLinks());
    QCOMPARE(labels[0]->textInteractionFlags(), Qt::TextBrowserInteraction);
    QCOMPARE(labels[2]->text(), QString("\"Wishing, hoping, and dreaming without an action plan - is "
                                        "nothing more than a pipe dream!\""));
    QCOMPARE(labels[3]->text(), QString("(Anonymous)"));
    QVERIFY(labels[2]->font().italic() && labels[3]->font().italic());
    bool separator = false;
    for (QFrame *frame : about.findChildren<QFrame *>())
        separator |= frame->frameShape() == QFrame::HLine && frame->frameShadow() == QFrame::Sunken;
    QVERIFY(separator);
}

void TestDialogs::buildLine_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same day") << QDate(2020, 2, 16) << "Built today, Sunday, 16 February 2020";
    QTest::newRow("next day") << QDate(2020, 2, 17) << "Built yesterday, Sunday, 16 February 2020";
    QTest::newRow("ten days") << QDate(2020, 2, 26) << "Built on Sunday, 16 February 2020, 10 days ago";
    QTest::newRow("clock behind") << QDate(2020, 2, 13) << "Built on Sunday, 16 February 2020, -3 days ago";
}

void TestDialogs::buildLine()
{
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(QtSettings::buildLine(QtSettings::parseBuildDate("Feb 16 2020"), today), expected);
    QLocale::setDefault(QLocale::c());
}

void TestDialogs::parseBuildDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("two-digit day") << "Feb 16 2020" << QDate(2020, 2, 16);
    QTest::newRow("one-digit day") << "Feb  6 2020" << QDate(2020, 2, 6);
    QTest::newRow("December") << "Dec 31 1999" << QDate(1999, 12, 31);
    QTest::newRow("unknown month") << "Foo 16 2020" << QDate();
    QTest::newRow("too few parts") << "Feb" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("not numbers") << "Jan xx yyyy" << QDate();
}

void TestDialogs::parseBuildDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(QtSettings::parseBuildDate(text), expected);
}

void TestDialogs::systemLine()
{
    const QString line = QtSettings::systemLine();
    QVERIFY(line.startsWith("Running on " + QSysInfo::prettyProductName() + " using "));
    QVERIFY(line.endsWith(QString(" using %1 threads.").arg(QThread::idealThreadCount())));
    // The baked-in date has the compiler's form and names a real day.
    const QString text = QtSettings::buildDateText();
    QVERIFY(QRegularExpression("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$").match(text).hasMatch());
    QVERIFY(QtSettings::parseBuildDate(text).isValid());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
