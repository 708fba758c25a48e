#include "app/qtpreview.h"

QtPreview::QtPreview(const QString &handleText, QWidget *parent)
    : PreviewWindow<QtPipe>(handleText, parent)
{
}

QtPreviewBasic::QtPreviewBasic(
    const QString &handleText, QWindow *parent, QtPipeBasic::Presentation presentation)
    : PreviewWindow<QtPipeBasic>(handleText, parent, presentation)
{
}
