#pragma once

#include <QDate>
#include <QDialog>

class QtPipe;

// The settings: a live preview whose four settings the controls change at once, saved to the
// settings file when the dialog is destroyed.
class QtSettings : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(QtSettings)

public:
    explicit QtSettings(QWidget *parent = nullptr);
    ~QtSettings() override;

    QDate buildDate() const;
    QtPipe *preview() const { return m_preview; }

    // "Feb 16 2020", or "Feb  6 2020" for a single-digit day, as the compiler writes it.
    static QString buildDateText();
    static QDate parseBuildDate(const QString &text);
    static QString buildLine(const QDate &built, const QDate &today);
    static QString systemLine();

private:
    QtPipe *m_preview;
};
