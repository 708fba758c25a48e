#include "dialogs/qtsettings.h"

#include "dialogs/dialogparts.h"
#include "dialogs/links.h"
#include "dialogs/qtabout.h"
#include "view/pipeview.h"
#include "view/pipeviews.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QSysInfo>
#include <QThread>

QtSettings::QtSettings(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("Settings"));

    QGroupBox *group = new QGroupBox(applicationTitle(), this);
    QLabel *built = new QLabel(buildLine(buildDate(), QDate::currentDate()), group);
    QLabel *system = new QLabel(systemLine(), group);

    // The full view where the driver runs it; else the basic one, which says so where it cannot
    // draw at all, at the size the full view asks for.
    const PipeViewWidget preview = PipeViewWidget::make(this);
    m_preview = preview.view;
    m_previewWidget = preview.widget;
    if (preview.basic) {
        preview.basic->setUnavailableText(
            tr("This computer's graphics driver cannot draw the pipes."));
        m_previewWidget->setMinimumSize(preview.basic->sizeHint());
    }
    m_previewWidget->setAccessibleName(tr("Preview"));
    m_previewWidget->setAccessibleDescription(tr("Pipes growing as the settings below make them"));

    // Each control has its mnemonic, and the spin box its label as its name, for keyboard and
    // screen reader users.
    QLabel *pipeLabel = new QLabel(tr("&Pipe:"), group);
    QSpinBox *pipes = new QSpinBox(group);
    pipeLabel->setBuddy(pipes);
    pipes->setAlignment(Qt::AlignRight);
    pipes->setRange(minPipesOffered, maxPipesOffered);
    pipes->setValue(m_preview->pipe());
    // Connected after the initial value, so building the dialog restarts nothing.
    connect(pipes, QOverload<int>::of(&QSpinBox::valueChanged), this,
        [this](int value) { m_preview->setPipe(value); });

    QCheckBox *node = new QCheckBox(tr("Show &nodes"), group);
    node->setChecked(m_preview->node());
    connect(node, &QCheckBox::clicked, this, [this](bool checked) { m_preview->setNode(checked); });

    QCheckBox *rotate = new QCheckBox(tr("&Rotate model"), group);
    rotate->setChecked(m_preview->rotateModel());
    connect(rotate, &QCheckBox::clicked, this,
        [this](bool checked) { m_preview->setRotateModel(checked); });

    QCheckBox *sectionR = new QCheckBox(tr("Re&ctangular pipes"), group);
    sectionR->setChecked(m_preview->sectionR());
    connect(sectionR, &QCheckBox::clicked, this,
        [this](bool checked) { m_preview->setSectionR(checked); });

    QGridLayout *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(built, 0, 0, 1, 5);
    groupLayout->addWidget(system, 1, 0, 1, 5);
    groupLayout->addWidget(m_previewWidget, 2, 0, 1, 5);
    groupLayout->addWidget(pipeLabel, 3, 0);
    groupLayout->addWidget(pipes, 3, 1);
    groupLayout->addWidget(node, 3, 2);
    groupLayout->addWidget(rotate, 3, 3);
    groupLayout->addWidget(sectionR, 3, 4);

    QLabel *music
        = linkLabel(QStringLiteral(PLUMBO_MUSIC_URL), tr("♩ ♪ Recommended tune ♫ ♬"), this);

    QDialogButtonBox *buttons = okButtons(this);

    QPushButton *about = new QPushButton(
        QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton), tr("&About..."), buttons);
    connect(about, &QPushButton::clicked, this, [this] {
        QtAbout *box = new QtAbout(this);
        box->exec();
        delete box;
    });
    buttons->addButton(about, QDialogButtonBox::NoRole);

    QGridLayout *layout = new QGridLayout(this);
    layout->addWidget(group, 0, 0);
    layout->addWidget(music, 2, 0, Qt::AlignCenter);
    layout->addWidget(buttons, 3, 0);

    adjustSize();
    setFixedSize(size());
}

QtSettings::~QtSettings()
{
    // The view is still alive here: child widgets are deleted by the base class destructors, which
    // run after this body. The message has no parent because this dialog is already being
    // destroyed.
    QString reason, path;
    if (!m_preview->saveSettings(&reason, &path))
        QMessageBox::warning(nullptr, applicationTitle().trimmed(), saveFailureText(path, reason));
}

QString QtSettings::saveFailureText(const QString &path, const QString &reason)
{
    // The three texts go in with one arg() call, so a path that contains "%2" is left as it is.
    return tr("Your settings could not be saved in %1:\n%2.\n\n"
              "Move %3 to a folder you can write to, then choose your settings again.")
        .arg(QDir::toNativeSeparators(path), reason,
            QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

// Written by the build, at every build (dialogs/builddate.cmake).
extern const char plumboBuildDate[];

QString QtSettings::buildDateText()
{
    return QString::fromLatin1(plumboBuildDate);
}

QDate QtSettings::buildDate() const
{
    return parseBuildDate(buildDateText());
}

QDate QtSettings::parseBuildDate(const QString &text)
{
    // Skipping empty parts makes "Feb  6 2020", with its two spaces, give three parts just as "Feb
    // 16 2020" does.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return QDate();
    QMap<QString, int> months;
    const char *names[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    for (int m = 0; m < 12; ++m)
        months.insert(QLatin1String(names[m]), m + 1);
    // "Feb 16 2020" gives QDate(2020, 2, 16). An unknown month gives 0, as does a day that is not
    // a number, and QDate makes an invalid date of either.
    return QDate(parts.at(2).toInt(), months.value(parts.at(0), 0), parts.at(1).toInt());
}

QString QtSettings::buildLine(const QDate &built, const QDate &today)
{
    const qint64 days = built.daysTo(today);
    // The date's form is the translator's too: each language writes dates its own way.
    const QString date = QLocale().toString(
        built, tr("dddd, d MMMM yyyy", "date of the build, as QDate::toString writes it"));
    if (days == 0)
        return tr("Built today, %1").arg(date);
    if (days == 1)
        return tr("Built yesterday, %1").arg(date);
    // The plural form is that of the distance; a build from the future keeps its minus sign.
    QString line = tr("Built on %1, %n days ago", nullptr, int(qAbs(days)));
    if (days < 0) {
        // The count alone, not the digit of the date's placeholder ("%1" for a day ago): the first
        // run of digits that is the whole count and follows no '%'.
        const QString count = QString::number(qAbs(days));
        for (int at = 0; at < line.size(); ++at) {
            if (!line.at(at).isDigit())
                continue;
            int end = at;
            while (end < line.size() && line.at(end).isDigit())
                ++end;
            if ((at == 0 || line.at(at - 1) != QLatin1Char('%'))
                && line.mid(at, end - at) == count) {
                line.replace(at, end - at, QString::number(days));
                break;
            }
            at = end;
        }
    }
    return line.arg(date);
}

QString QtSettings::systemLine()
{
    // %n lets the translation choose its plural form by the thread count, which is the number the
    // system can ideally run at once.
    return tr("Running on ") + QSysInfo::prettyProductName()
        + tr(" using %n threads.", nullptr, QThread::idealThreadCount());
}
