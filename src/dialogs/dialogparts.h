#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

// What the two dialogs share.

// The application name as a group box title: " Plumbo ". The toolkit derives the name from the
// executable's file name, which keeps the ".scr" suffix outside Windows; it is dropped here.
QString applicationTitle();

// A centred line of text that is a link, opened in the user's browser, and reached by the keyboard.
QLabel *linkLabel(const QString &url, const QString &text, QWidget *parent);

// The dialog's buttons: OK, with the style's icon, which closes it.
QDialogButtonBox *okButtons(QDialog *dialog);
