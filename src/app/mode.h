#pragma once

#include <QStringList>

enum class Mode { Settings, Saver, Preview };

// Chooses the mode from the second character of argument 1, so that /s, -s, /S and /screen all
// mean the saver. Everything unrecognised opens the settings.
Mode modeFromArguments(const QStringList &arguments);

// Argument 2 of a preview command line: the host window handle, or empty when it is missing.
QString previewHandleText(const QStringList &arguments);

// The window that asks for the settings, in the form /c:<handle> (any first character, c in
// either case): the text after the colon, or empty when argument 1 has no such form.
QString settingsOwnerText(const QStringList &arguments);
