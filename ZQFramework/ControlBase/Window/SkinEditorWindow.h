// ZQ::ISkinEditorWindow: how the application knows a root control that is one of the skin editor's windows.
#pragma once

namespace ZQ {

// Implemented by the root controls of the skin editor's windows (the application editor and the
// control editor). SetSkin passes their windows over; CloseAppEditor asks the application editor.
class ISkinEditorWindow {
public:
    // True for the application editor, the one CloseAppEditor asks.
    virtual bool IsAppEditor() const = 0;
    // Whether the editor lets itself be closed (it may ask about unsaved changes); false refuses.
    virtual bool CloseEditor() = 0;

protected:
    ~ISkinEditorWindow() = default;
};

}  // namespace ZQ
