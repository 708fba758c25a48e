/*
 * Shows credits, a reading link and a quotation until dismissed.
 */
#pragma once

#include <QDialog>

class QtAbout : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(QtAbout)

public:
    explicit QtAbout(QWidget *parent = nullptr);
};
