#pragma once

#include "view/pipeview.h"

// A pipe view without a surface: its four settings read from the settings file and written to it
// as every view does, with no display and no GL.
class SettingsOnlyView : public PipeView
{
public:
    SettingsOnlyView()
        : PipeView(nullptr, MeshStorage::Memory)
    {
    }

private:
    void requestFrame() override { }
    void withContext(const std::function<void()> &) override { }
};
