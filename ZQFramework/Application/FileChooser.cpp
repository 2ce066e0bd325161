// ZQ::FileChooser: the installed chooser, the desktop's by default, and the wait step.
#include "ZQFramework/Application/FileChooser.h"

#include <utility>

#include "Platform/Shell/DesktopFileChooser.h"

namespace ZQ {

namespace {

struct ChooserSlot {
    std::shared_ptr<Platform::Shell::FileChooser> installed;
    std::function<void()> waitStep;
};

// Immortal: a chooser may be asked for late at exit.
ChooserSlot& Slot()
{
    static ChooserSlot* const slot = new ChooserSlot;
    return *slot;
}

}  // namespace

std::shared_ptr<Platform::Shell::FileChooser> FileChooser::Get()
{
    ChooserSlot& slot = Slot();
    if (!slot.installed)
        slot.installed = std::make_shared<Platform::Shell::DesktopFileChooser>();
    return slot.installed;
}

std::shared_ptr<Platform::Shell::FileChooser> FileChooser::Install(
    std::shared_ptr<Platform::Shell::FileChooser> chooser)
{
    return std::exchange(Slot().installed, std::move(chooser));
}

std::function<void()> FileChooser::SetWaitStep(std::function<void()> step)
{
    return std::exchange(Slot().waitStep, std::move(step));
}

std::function<void()> FileChooser::GetWaitStep()
{
    return Slot().waitStep;
}

}  // namespace ZQ
