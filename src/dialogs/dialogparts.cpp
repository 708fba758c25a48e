/*
 * Builds small pieces for dialogs to share: a title taken from the application name, a clickable
 * label and a button box with a single OK.
 */
#include "dialogs/dialogparts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QString applicationTitle()
{
    QString name = QCoreApplication::applicationName();
    // Four characters go, whatever their case: "plumbo.SCR" gives " plumbo ".
    if (name.endsWith(QLatin1String(".scr"), Qt::CaseInsensitive))
        name.chop(4);
    return QLatin1Char(' ') + name + QLatin1Char(' ');
}

QLabel *linkLabel(const QString &url, const QString &text, QWidget *parent)
{
    // One arg() call fills both places in a single pass, so a "%2" inside the url stays as it is.
    // Only the text is escaped.
    QLabel *label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url, text.toHtmlEscaped()), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
    return label;
}

QDialogButtonBox *okButtons(QDialog *dialog)
{
    QDialogButtonBox *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    // Closing a QDialog rejects it, so exec() returns Rejected even after OK.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QWidget::close);
    return buttons;
}
