#pragma once

#include "app/uilanguage.h"
#include "dialogs/qtsettings.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <QTranslator>

// The toolkit's own texts that Plumbo shows, in a language, against the toolkit's whole catalogue
// of that language (its qtbase_<language>.qm in the folder given): the spin box's context menu with
// its shortcuts, the message box's button, an action's name on the accessibility bus. Plumbo
// carries only a cut of that catalogue: whatever the cut lacks shows in English. Empty when all is
// as the catalogue has it; else what differs.
inline QString toolkitTextsDiffer(const QString &language, const QString &catalogueFolder)
{
    QTranslator whole;
    if (!whole.load(catalogueFolder + "/qtbase_" + language + ".qm"))
        return "no catalogue " + catalogueFolder + "/qtbase_" + language + ".qm";
    auto expected = [&whole](const char *context, const char *source) {
        const QString translated = whole.translate(context, source);
        return translated.isEmpty() ? QString::fromLatin1(source) : translated;
    };
    if (UiLanguage::install(QStringList { language }) != language)
        return "the language was not installed";
    QStringList faults;

    // The spin box's menu, read while it is open.
    QtSettings settings;
    QSpinBox *spin = settings.findChild<QSpinBox *>();
    if (!spin)
        return "no spin box";
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                shown << action->text();
        menu->close();
    });
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(2, 2), spin->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(spin, &event);
    if (shown.isEmpty())
        return "the spin box's context menu did not open";
    QStringList menuTexts;
    for (const char *source :
        { "&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All" })
        menuTexts << expected("QLineEdit", source);
    for (const char *source : { "&Step up", "Step &down", "&Select All" })
        menuTexts << expected("QAbstractSpinBox", source);
    menuTexts << expected("QUnicodeControlCharacterMenu", "Insert Unicode control character");
    const QStringList keys { expected("QShortcut", "Ctrl"), expected("QShortcut", "Shift"),
        expected("QShortcut", "Del") };
    for (const QString &text : shown) {
        const QString item = text.section('\t', 0, 0);
        if (!menuTexts.contains(item))
            faults << QString("the menu's \"%1\" is none of %2").arg(item, menuTexts.join(", "));
        // A shortcut's modifiers and keys as the language names them: Ctrl+Z, Strg+Z.
        const QString shortcut = text.section('\t', 1);
        for (const QString &part : shortcut.split('+', Qt::SkipEmptyParts))
            if (part.size() > 1 && !keys.contains(part))
                faults << QString("the menu's shortcut \"%1\" names \"%2\", none of %3")
                              .arg(shortcut, part, keys.join(", "));
    }
    for (const QString &item :
        { expected("QLineEdit", "&Copy"), expected("QAbstractSpinBox", "&Step up") })
        if (!shown.join('\n').contains(item))
            faults << QString("the menu lacks \"%1\"").arg(item);

    // The one message box's button, and what the accessibility bus calls a press.
    QMessageBox box(QMessageBox::Warning, "Plumbo", "x", QMessageBox::Ok);
    if (box.button(QMessageBox::Ok)->text() != expected("QPlatformTheme", "OK"))
        faults << QString("the message box's button says \"%1\", not \"%2\"")
                      .arg(box.button(QMessageBox::Ok)->text(), expected("QPlatformTheme", "OK"));
    QAccessibleInterface *button
        = QAccessible::queryAccessibleInterface(settings.findChild<QPushButton *>());
    const QString press = button && button->actionInterface()
        ? button->actionInterface()->localizedActionName(QAccessibleActionInterface::pressAction())
        : QString("no action at all");
    if (press != expected("QAccessibleActionInterface", "Press"))
        faults << QString("a press is called \"%1\", not \"%2\"")
                      .arg(press, expected("QAccessibleActionInterface", "Press"));
    return faults.join("; ");
}
