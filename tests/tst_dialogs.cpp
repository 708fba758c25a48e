/*
 * Drives the settings dialog and its About box with clicks, keys and direct calls, then checks the
 * preview's state and the ini file beside the test program. Destroying the settings dialog is what
 * saves, so tests that read the file first end the dialog's life, by resetting its pointer or
 * leaving its block. Code that opens a modal box does not return until the box closes, so a
 * watcher polling from a timer has to be set up beforehand to act inside that nested loop. The
 * later tests check the text built from the build date and the system's name and processor count.
 */
#include "inifile.h"
#include "testmain.h"
#include "waits.h"

#include "dialogs/links.h"
#include "dialogs/qtabout.h"
#include "dialogs/qtsettings.h"
#include "geometry/qvsphere.h"
#include "sim/qvgrid.h"
#include "view/qtpipe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <sched.h>
#include <unistd.h>

namespace {

// Worked out on each call, since applicationDirPath() needs the application object to exist. It
// has to name the very file the dialog reads and saves.
QString iniPath()
{
    return QCoreApplication::applicationDirPath() + "/Plumbo.ini";
}

// Returns the first match, or null when no box has the text. text() hands back a copy, so removing
// the marker leaves the box's own mnemonic alone.
QCheckBox *checkBox(QWidget &dialog, const QString &text)
{
    // Texts as shown: the mnemonic's marker is no part of them.
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text().remove('&') == text)
            return box;
    return nullptr;
}

// Searches at every depth, so it also finds the buttons inside a QDialogButtonBox. Null when none
// matches.
QPushButton *button(QWidget &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text().remove('&') == text)
            return b;
    return nullptr;
}

// While it lives, acts on the first modal window of the given class once that is open, polling
// for at most 10 s; the poll ends either way, so a box that never comes cannot hang the test.
template<class Box>
class WhenModalOpens
{
public:
    // Construct it before the call that opens the box: that call blocks, and the timer then fires
    // from the box's own event loop. Whatever the action captures by reference must outlive this
    // object.
    explicit WhenModalOpens(std::function<void(Box *)> act)
        : m_act(std::move(act))
    {
        m_since.start();
        // The lambda holds this, which is sound because m_poll is a member: the timer and its
        // connection go when the object does.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            // Null both when no modal window is open and when the one open is of another class;
            // either way polling goes on until the time is up.
            Box *box = qobject_cast<Box *>(QApplication::activeModalWidget());
            if (!box && m_since.elapsed() < 10000)
                return;
            // Stopped before acting, because the action may run events itself, and another timeout
            // would then act a second time.
            m_poll.stop();
            if (box)
                m_act(box);
        });
        m_poll.start(20);
    }

private:
    std::function<void(Box *)> m_act;
    QTimer m_poll;
    QElapsedTimer m_since;
};

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these around every data row as well, so no row starts from settings an earlier
    // one saved. A file that is not there is no error here.
    void init() { QFile::remove(iniPath()); }
    void cleanup() { QFile::remove(iniPath()); }
    void defaults();
    void controlsActOnPreview();
    void countOutsideSpinRange();
    void closing_data();
    void closing();
    void saveFailureShown();
    void aboutBox_data();
    void aboutBox();
    void aboutContents();
    void keyboardOnly();
    void buildLine_data();
    void buildLine();
    void parseBuildDate_data();
    void parseBuildDate();
    void systemLine();
    void buildDate();
};

void TestDialogs::defaults()
{
    // Set with its suffix to show that the group box title below leaves ".scr" out.
    QCoreApplication::setApplicationName("Plumbo.scr");
    auto dialog = std::make_unique<QtSettings>();
    QCOMPARE(dialog->windowTitle(), QString("Settings"));
    // With the Dialog bits masked off, what remains must be exactly these two hints, so a close
    // button or help button hint would fail the comparison.
    QCOMPARE(dialog->windowFlags() & ~Qt::Dialog, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QCOMPARE(dialog->findChild<QGroupBox *>()->title(), QString(" Plumbo "));
    // init() removed the ini file, so the values from here on are the built-in defaults.
    QCOMPARE(dialog->findChild<QSpinBox *>()->value(), 4);
    QCOMPARE(dialog->findChild<QSpinBox *>()->minimum(), 1);
    QCOMPARE(dialog->findChild<QSpinBox *>()->maximum(), 10);
    QVERIFY(checkBox(*dialog, "Show nodes")->isChecked());
    QVERIFY(checkBox(*dialog, "Rotate model")->isChecked());
    QVERIFY(!checkBox(*dialog, "Rectangular pipes")->isChecked());
    QVERIFY(button(*dialog, "About..."));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    // The spin box is named by its label, as a screen reader reads it.
    QLabel *pipeLabel = nullptr;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text().remove('&') == "Pipe:")
            pipeLabel = label;
    QVERIFY(pipeLabel);
    QCOMPARE(pipeLabel->buddy(), dialog->findChild<QSpinBox *>());
    QCOMPARE(dialog->previewWidget()->accessibleName(), QString("Preview"));
    QVERIFY(!dialog->previewWidget()->accessibleDescription().isEmpty());

    bool musicFound = false;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text().contains(
                QStringLiteral("\u2669 \u266a Recommended tune \u266b \u266c"))) {
            // Assigned rather than accumulated: if several labels held the text, the last one
            // would decide.
            musicFound
                = label->openExternalLinks() && label->text().startsWith("<a href=\"https://");
        }
    }
    QVERIFY(musicFound);

    // Destruction writes the file even though nothing was changed. The whole map is compared, so a
    // surplus key fails as much as a missing one.
    dialog.reset();
    const QMap<QString, QString> written = iniKeys(iniPath());
    QCOMPARE(written,
        (QMap<QString, QString> { { "Node", "true" }, { "Pipe", "4" }, { "RotateModel", "true" },
            { "SectionR", "false" } }));
}

// Tells a rebuilt lattice from a kept one by the grid's address: count, nodes and section must
// each bring a new grid, while rotation must leave the current one in place.
void TestDialogs::controlsActOnPreview()
{
    QtSettings dialog;
    dialog.show();
    VERIFY_WAITED(exposed(&dialog));
    PipeView *preview = dialog.preview();
    // The preview may have no grid until some time after the dialog is shown, so the first address
    // is taken after a wait.
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return preview->grid(); }));
    // Kept for its address alone. Once a setting has changed, the old grid may be gone, so this
    // pointer is compared but never followed.
    QvGrid *grid = preview->grid();

    // setValue() signals synchronously, and the checks follow without a wait, so the preview has
    // to replace its grid within the call.
    dialog.findChild<QSpinBox *>()->setValue(6);
    QCOMPARE(preview->pipe(), 6);
    QVERIFY(preview->grid() != grid);
    QCOMPARE(preview->grid()->pipes().size(), 6);
    grid = preview->grid();

    QTest::mouseClick(checkBox(dialog, "Show nodes"), Qt::LeftButton);
    QCOMPARE(preview->node(), false);
    QVERIFY(preview->grid() != grid);
    // Switching nodes off does not remove the sphere node from the grid; it is still there, with a
    // scale of 0.2.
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
    // Toggled back with the space bar, so that the key is covered as well as the mouse.
    QTest::keyClick(checkBox(dialog, "Rotate model"), Qt::Key_Space);
    QCOMPARE(preview->rotateModel(), true);
    QCOMPARE(preview->grid(), grid);
}

// A count in the file beyond the spin box's 1 to 10 is shown clamped but kept as it was: 11 shows
// as 10 and is still 11 after saving. Only an edit by the user replaces it, as when 0, shown as 1,
// becomes 3.
void TestDialogs::countOutsideSpinRange()
{
    // Has to be in place before the dialog is built, which is when the settings are read.
    QVERIFY(writeIniFile(
        iniPath(), "[General]\nNode=true\nRotateModel=true\nSectionR=false\nPipe=11\n"));
    {
        // The block ends the dialog's life, and so saves, before the file is read below.
        QtSettings dialog;
        dialog.show();
        VERIFY_WAITED(exposed(&dialog));
        QCOMPARE(dialog.findChild<QSpinBox *>()->value(), 10);
        // Building the dialog called no setter: the preview keeps the file's count.
        QCOMPARE(dialog.preview()->pipe(), 11);
        VERIFY_WAITED(within(Ceilings::inProcess, [&] { return dialog.preview()->grid(); }));
        QCOMPARE(dialog.preview()->grid()->pipes().size(), 11);
    }
    // Had the clamped value been passed back to the settings, this would read 10.
    QCOMPARE(iniKeys(iniPath()).value("Pipe"), QString("11"));

    QVERIFY(writeIniFile(
        iniPath(), "[General]\nNode=true\nRotateModel=true\nSectionR=false\nPipe=0\n"));
    {
        QtSettings dialog;
        QCOMPARE(dialog.findChild<QSpinBox *>()->value(), 1);
        QCOMPARE(dialog.preview()->pipe(), 0);
        // The box stands at 1, so 3 is a real change and the signal is sent; setting the value
        // already shown would send none.
        dialog.findChild<QSpinBox *>()->setValue(3);
    }
    QCOMPARE(iniKeys(iniPath()).value("Pipe"), QString("3"));
}

void TestDialogs::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "ok";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close button") << "close";
}

// Every way of closing keeps the changes, Escape included: there is no cancelling. Closing merely
// hides the dialog, and the file appears when the object is destroyed.
void TestDialogs::closing()
{
    QFETCH(QString, how);
    auto dialog = std::make_unique<QtSettings>();
    dialog->show();
    VERIFY_WAITED(exposed(dialog.get()));
    dialog->findChild<QSpinBox *>()->setValue(8);
    QTest::mouseClick(checkBox(*dialog, "Rectangular pipes"), Qt::LeftButton);

    // The data rows use three names; the last, "close", takes the final branch.
    if (how == "ok")
        QTest::mouseClick(button(*dialog, "OK"), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
        QVERIFY(dialog->close());
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return !dialog->isVisible(); }));
    // Checked between hiding and destruction, to pin down which of the two saves.
    QVERIFY(!QFile::exists(iniPath()));
    bool boxShown = false;
    // Watches for a message that should not come. Without it, a failed save would open a box whose
    // loop blocks the reset below; accepting the box turns that into a plain test failure.
    WhenModalOpens<QMessageBox> watch([&](QMessageBox *box) {
        boxShown = true;
        box->accept();
    });
    dialog.reset();
    QVERIFY2(!boxShown, "a successful save shows no message");
    QCOMPARE(iniKeys(iniPath()),
        (QMap<QString, QString> { { "Node", "true" }, { "Pipe", "8" }, { "RotateModel", "true" },
            { "SectionR", "true" } }));
}

// The message box opens from within the dialog's destructor, so the watcher reads its texts and
// presses OK while reset() is still running.
void TestDialogs::saveFailureShown()
{
    // The box's title comes out as "Plumbo", without the suffix, while the message names
    // tst_dialogs, which therefore is not taken from this name.
    QCoreApplication::setApplicationName("Plumbo.scr");
    // A directory where the file should be: the write fails, for root too.
    QVERIFY(QDir().mkdir(iniPath()));
    auto dialog = std::make_unique<QtSettings>();
    QString title, text;
    WhenModalOpens<QMessageBox> watch([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    dialog.reset();
    // Needed here because cleanup() removes files, not directories, and a directory left behind
    // would break the tests that follow. It succeeds only on an empty directory, so it also shows
    // that nothing was written inside.
    QVERIFY(QDir().rmdir(iniPath()));
    QCOMPARE(title, QString("Plumbo"));
    QCOMPARE(text,
        "Your settings could not be saved in " + iniPath()
            + ":\nit is not a regular file.\n\n"
              "Move tst_dialogs to a folder you can write to, then choose your settings again.");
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
    VERIFY_WAITED(exposed(&dialog));
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return dialog.preview()->grid(); }));
    QvGrid *grid = dialog.preview()->grid();

    bool sawAbout = false, settingsBlocked = false;
    // Runs while the click below is still in progress. It only records what it sees, and the
    // checks wait until the box has closed: a failing check in here would return from the lambda,
    // not from the test.
    WhenModalOpens<QtAbout> watch([&](QtAbout *about) {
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
    // Finding no child means that the box was deleted, not just hidden.
    QVERIFY(!dialog.findChild<QtAbout *>());
    QVERIFY(dialog.isVisible());
    // The same address as before: opening the box did not rebuild the lattice.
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
    // The indices below rely on findChildren() listing the labels in a fixed order: the two links
    // first, then the quotation and its source.
    const QList<QLabel *> labels = about.findChildren<QLabel *>();
    QCOMPARE(labels.size(), 4);
    for (QLabel *label : labels)
        QCOMPARE(label->alignment(), Qt::AlignCenter);
    QVERIFY(labels[0]->font().bold() && labels[0]->openExternalLinks());
    QVERIFY(!labels[1]->font().bold() && labels[1]->openExternalLinks());
    // These flags let the keyboard reach and open the link as well as the mouse, which
    // keyboardOnly() depends on.
    QCOMPARE(labels[0]->textInteractionFlags(), Qt::TextBrowserInteraction);
    QCOMPARE(labels[2]->text(),
        QString("\"Wishing, hoping, and dreaming without an action plan - is "
                "nothing more than a pipe dream!\""));
    QCOMPARE(labels[3]->text(), QString("(Anonymous)"));
    QVERIFY(labels[2]->font().italic() && labels[3]->font().italic());
    bool separator = false;
    // QLabel is itself a QFrame, so the labels are in this list too; hence the search for one
    // sunken line among them all.
    for (QFrame *frame : about.findChildren<QFrame *>())
        separator |= frame->frameShape() == QFrame::HLine && frame->frameShadow() == QFrame::Sunken;
    QVERIFY(separator);
}

// Opens what it is given instead of a web browser, and says what it was.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // In the order opened. keyboardOnly() relies on this to tell the music link, opened first,
    // from those of the About box.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

void TestDialogs::keyboardOnly()
{
    UrlCatcher browser;
    // The slot is called by name, so it must stay a slot called "open". The catcher is declared
    // before the dialog and so outlives it.
    QDesktopServices::setUrlHandler("https", &browser, "open");
    QtSettings dialog;
    dialog.show();
    dialog.activateWindow();
    VERIFY_WAITED(active(&dialog));
    PipeView *preview = dialog.preview();
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return preview->grid(); }));

    // Tab goes round every control once, in the order they are seen, the preview passed by. The
    // spin box has the focus in its text field.
    auto control = [&dialog](QWidget *w) {
        // Climbs from the focused widget to the control a user would name. From the spin box's
        // text field it goes up one step and stops at the spin box; other widgets stop once their
        // parent is the dialog, a group box or a button box. A null widget comes back as null.
        while (w && w->parentWidget() && !qobject_cast<QAbstractSpinBox *>(w)
            && w->parentWidget() != &dialog && !qobject_cast<QGroupBox *>(w->parentWidget())
            && !qobject_cast<QDialogButtonBox *>(w->parentWidget()))
            w = w->parentWidget();
        return w;
    };
    // A label's links take a Tab of their own.
    QList<QWidget *> visits;
    // One round takes 8 Tabs: seven controls, plus one for the link inside the label. Sixteen make
    // two rounds, so a full round from the spin box back to itself is included wherever the focus
    // began.
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *w = control(QApplication::focusWidget());
        // The label and its link are the same widget, so their two Tabs count as one visit.
        if (visits.isEmpty() || visits.last() != w)
            visits << w;
    }
    QLabel *music = nullptr;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text().contains("Recommended tune"))
            music = label;
    const QList<QWidget *> expected { dialog.findChild<QSpinBox *>(),
        checkBox(dialog, "Show nodes"), checkBox(dialog, "Rotate model"),
        checkBox(dialog, "Rectangular pipes"), music, button(dialog, "OK"),
        button(dialog, "About...") };
    const int start = visits.indexOf(expected[0]);
    // Seven controls and the return to the first make 8 entries. The size is checked first because
    // mid() would quietly return a shorter list.
    QVERIFY(start >= 0 && visits.size() >= start + 8);
    QCOMPARE(visits.mid(start, 8), expected + QList<QWidget *> { expected[0] });

    // The link opens with Enter: a Tab reaches its label, the next one the link in it.
    checkBox(dialog, "Rectangular pipes")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(browser.opened, QList<QUrl> { QUrl(PLUMBO_MUSIC_URL) });

    // Each control by its mnemonic: Alt and the letter its text underlines, as the window system
    // hands it over (shortcuts are looked up there).
    // A button clicks itself a moment later, as it shows itself pressed first.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_N, Qt::AltModifier);
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return preview->node() == false; }));
    QTest::keyClick(dialog.windowHandle(), Qt::Key_R, Qt::AltModifier);
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return preview->rotateModel() == false; }));
    QTest::keyClick(dialog.windowHandle(), Qt::Key_C, Qt::AltModifier);
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return preview->sectionR() == true; }));
    // The letter belongs to the "Pipe:" label, which passes the focus to its buddy, the spin box.
    // Nothing is clicked, so no wait is needed.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(control(QApplication::focusWidget()), dialog.findChild<QSpinBox *>());
    // From the default 4, two steps up give 6.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(preview->pipe(), 6);

    // The About box, and its links, by keyboard alone.
    bool sawAbout = false;
    QList<QUrl> fromAbout;
    WhenModalOpens<QtAbout> watch([&](QtAbout *about) {
        sawAbout = true;
        for (QLabel *link : about->findChildren<QLabel *>()) {
            if (!link->openExternalLinks())
                continue;
            // Focus goes straight to the label, so a single Tab then selects the link in it.
            link->setFocus(Qt::TabFocusReason);
            QTest::keyClick(link, Qt::Key_Tab);
            QTest::keyClick(link, Qt::Key_Return);
        }
        // Leaves out entry 0, the music link opened earlier.
        fromAbout = browser.opened.mid(1);
        // Comes last, since it closes the box and the links above need it open.
        QTest::keyClick(about, Qt::Key_Escape);
    });
    QTest::keyClick(dialog.windowHandle(), Qt::Key_A, Qt::AltModifier);
    // The shortcut's click comes a moment later, so the box opens during this wait. The flag is
    // set as the action starts, hence the second wait until the box is gone.
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return sawAbout; }));
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return !dialog.findChild<QtAbout *>(); }));
    QCOMPARE(fromAbout, (QList<QUrl> { QUrl(PLUMBO_AUTHOR_URL), QUrl(PLUMBO_THESIS_URL) }));
    // The handler must not stay registered once the local catcher is gone.
    QDesktopServices::unsetUrlHandler("https");
}

// All rows use a build on 16 February 2020. Only 0 and 1 days have words of their own; a clock
// behind the build gives a negative count, so 15 February reads "-1 days ago", not "yesterday".
void TestDialogs::buildLine_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same day") << QDate(2020, 2, 16) << "Built today, Sunday, 16 February 2020";
    QTest::newRow("next day") << QDate(2020, 2, 17) << "Built yesterday, Sunday, 16 February 2020";
    QTest::newRow("ten days") << QDate(2020, 2, 26)
                              << "Built on Sunday, 16 February 2020, 10 days ago";
    QTest::newRow("clock behind") << QDate(2020, 2, 13)
                                  << "Built on Sunday, 16 February 2020, -3 days ago";
    QTest::newRow("clock a day behind")
        << QDate(2020, 2, 15) << "Built on Sunday, 16 February 2020, -1 days ago";
}

void TestDialogs::buildLine()
{
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    // The line holds day and month names in the default locale's form, so the locale is fixed to
    // keep the result the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(QtSettings::buildLine(QtSettings::parseBuildDate("Feb 16 2020"), today), expected);
    // Puts back the C locale so that later tests do not run with the British one.
    QLocale::setDefault(QLocale::c());
}

void TestDialogs::parseBuildDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("two-digit day") << "Feb 16 2020" << QDate(2020, 2, 16);
    // The compiler pads a one-digit day with a space, so there are two spaces here and splitting
    // at single ones would give an empty part.
    QTest::newRow("one-digit day") << "Feb  6 2020" << QDate(2020, 2, 6);
    QTest::newRow("December") << "Dec 31 1999" << QDate(1999, 12, 31);
    // Text that cannot be parsed gives a null date, and two null dates compare equal.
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
    // The system's own words for itself and its processors, read here without the toolkit.
    QString name;
    for (const QString &line : QString::fromUtf8(readWholeFile("/etc/os-release")).split('\n'))
        if (line.startsWith("PRETTY_NAME="))
            name = line.mid(12).remove('"');
    QVERIFY(!name.isEmpty());
    // Its processors, as the toolkit counts them: those the process may run on (Qt 6), or those
    // the machine has online (Qt 5), which differ in a container given some of them. Held to one
    // processor while the line is made, the two counts differ here too, and any other figure fails.
    cpu_set_t allowed;
    QCOMPARE(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int first = 0;
    // Finds the lowest processor the process may use. It need not be 0, as a container can be
    // confined to others. The loop ends because a running process has at least one.
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
    const QString line = QtSettings::systemLine();
    // Restored before the line is checked, so that a failure there does not leave the remaining
    // tests on one processor.
    QCOMPARE(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    const QString expected("Running on %1 using %2 threads.");
    // On a machine with 8 processors online, the line may say 1 or 8 threads and nothing else.
    const QStringList either { expected.arg(name).arg(1),
        expected.arg(name).arg(sysconf(_SC_NPROCESSORS_ONLN)) };
    QVERIFY2(either.contains(line), qPrintable(line + " is neither of: " + either.join(" | ")));
}

void TestDialogs::buildDate()
{
    // The date of this build, in the compiler's form ("Feb  6 2020"), refreshed by every build.
    const QString text = QtSettings::buildDateText();
    // The day is a space or 1 to 3, then a digit: "Feb  6 2020" passes, "Feb 06 2020" does not.
    QVERIFY2(QRegularExpression(
                 "^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] [0-9]{4}$")
                 .match(text)
                 .hasMatch(),
        qPrintable(text));
    const QDate built = QtSettings::parseBuildDate(text);
    // Stricter than the pattern, which would let a day such as 39 through.
    QVERIFY(built.isValid());
    // Built today, or yesterday when the build ran over midnight.
    QVERIFY2(built.daysTo(QDate::currentDate()) >= 0 && built.daysTo(QDate::currentDate()) <= 1,
        qPrintable(text));
}

// The moc file included after this holds the meta-object code for both Q_OBJECT classes above,
// which, being declared in a source file, need it included here.
PLUMBO_TEST(QTEST_MAIN, TestDialogs)
#include "tst_dialogs.moc"
