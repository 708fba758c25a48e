#pragma once

#include "app/previewwindow.h"
#include "view/qtpipe.h"
#include "view/qtpipebasic.h"

// The saver inside the host's preview pane.
class QtPreview : public PreviewWindow<QtPipe>
{
    Q_OBJECT
    Q_DISABLE_COPY(QtPreview)

public:
    explicit QtPreview(const QString &handleText, QWidget *parent = nullptr);
};

// The same on a driver that cannot run the full view, or with no OpenGL at all; and, fed
// pictures, on any driver.
class QtPreviewBasic : public PreviewWindow<QtPipeBasic>
{
    Q_OBJECT
    Q_DISABLE_COPY(QtPreviewBasic)

public:
    explicit QtPreviewBasic(const QString &handleText, QWindow *parent = nullptr,
        QtPipeBasic::Presentation presentation = QtPipeBasic::Presentation::Window);
};
