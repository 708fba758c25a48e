#pragma once

#include <QDate>
#include <QDialog>

class PipeView;

// The settings: a live preview whose four settings the controls change at once, saved to the
// settings file when the dialog is destroyed. A failed write is the one thing Plumbo ever reports.
class QtSettings : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(QtSettings)

public:
    // The pipe counts the dialog offers.
    static constexpr int minPipesOffered = 1;
    static constexpr int maxPipesOffered = 10;

    explicit QtSettings(QWidget *parent = nullptr);
    ~QtSettings() override;

    QDate buildDate() const;
    // The live preview's settings and scene, and the widget that shows it.
    PipeView *preview() const { return m_preview; }
    QWidget *previewWidget() const { return m_previewWidget; }

    // "Feb 16 2020", or "Feb  6 2020" for a single-digit day, as the compiler writes it.
    static QString buildDateText();
    static QDate parseBuildDate(const QString &text);
    static QString buildLine(const QDate &built, const QDate &today);
    static QString systemLine();
    // The message for settings that could not be written to the file.
    static QString saveFailureText(const QString &path, const QString &reason);

private:
    PipeView *m_preview;
    QWidget *m_previewWidget;
};
