/*
 * Lays out the About dialog entirely in its constructor: two links, a rule and a quotation in a
 * group box, with the OK button below. Each widget has a parent, so the dialog deletes them along
 * with itself.
 */
#include "dialogs/qtabout.h"

#include "dialogs/dialogparts.h"
#include "dialogs/links.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QtAbout::QtAbout(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("About"));

    QGroupBox *group = new QGroupBox(applicationTitle(), this);

    QLabel *author = linkLabel(
        QStringLiteral(PLUMBO_AUTHOR_URL), tr("Plumbo developers · made with Qt"), group);
    QFont bold = author->font();
    bold.setBold(true);
    author->setFont(bold);

    QLabel *reading = linkLabel(
        QStringLiteral(PLUMBO_THESIS_URL), tr("Self-avoiding walks on a cubic lattice"), group);

    // Created as the dialog's child, but adding it to the group's layout below makes the group its
    // parent.
    QFrame *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    QLabel *quotation = new QLabel(tr("\"Wishing, hoping, and dreaming without an action plan - "
                                      "is nothing more than a pipe dream!\""),
        group);
    quotation->setAlignment(Qt::AlignCenter);
    QFont italic = quotation->font();
    italic.setItalic(true);
    quotation->setFont(italic);

    QLabel *attribution = new QLabel(tr("(Anonymous)"), group);
    attribution->setAlignment(Qt::AlignCenter);
    attribution->setFont(italic);

    // Without a row and column, addWidget takes the next free cell. The grid stays one column
    // wide, so the order of these calls is the order from top to bottom.
    QGridLayout *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(author);
    groupLayout->addWidget(reading);
    groupLayout->addWidget(line);
    groupLayout->addWidget(quotation);
    groupLayout->addWidget(attribution);

    QDialogButtonBox *buttons = okButtons(this);

    QGridLayout *layout = new QGridLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    // Comes last, since the size fixed here is the one that the finished layout and the translated
    // texts ask for.
    adjustSize();
    setFixedSize(size());
}
