#include "platform/displays.h"

#include <QLoggingCategory>

#include <xcb/xcb.h>

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

void quietXcbWarnings(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.qpa.xcb") == 0)
        category->setEnabled(QtWarningMsg, false);
}

// The toolkit follows RandR's every change itself. X11 says nothing of the displays' power: its
// screen lockers stop their savers themselves while the screen is blanked.
class X11Displays : public Displays
{
public:
    void quietWarnings() override
    {
        // Added to any filter the application has, not put in its place.
        static bool filtered = false;
        if (!filtered) {
            previousFilter = QLoggingCategory::installFilter(quietXcbWarnings);
            filtered = true;
        }
    }
};

} // namespace

bool Displays::x11Answers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

std::unique_ptr<Displays> Displays::forX11()
{
    return std::make_unique<X11Displays>();
}
