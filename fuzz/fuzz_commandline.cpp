#include "app/mode.h"
#include "app/qtpreview.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

// Arguments separated by NUL bytes, as the program receives them after its own path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments{QStringLiteral("Plumbo.scr")};
    for (const QByteArray &part : QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\0'))
        arguments << QString::fromUtf8(part);

    const Mode mode = modeFromArguments(arguments);
    if (mode != Mode::Settings && mode != Mode::Saver && mode != Mode::Preview)
        std::abort();
    const QString handleText = previewHandleText(arguments);
    const quint64 handle = QtPreview::handleFromText(handleText);
    bool ok = false;
    const uint expected = handleText.toUInt(&ok, 10);
    if (handle != (ok ? expected : 0u) || handle > 0xffffffffull)
        std::abort();
    return 0;
}
