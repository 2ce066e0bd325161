// The updater's own descriptor, read from its folder, built into a control tree by the control base and released again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Every control of the tree, depth first, parents before children.
void Walk(const ControlRCPtr& control, const std::function<void(const ControlRCPtr&)>& visit)
{
    // The control must not be null, since its child count is read; children are reached by index,
    // so the tree must not change during a walk.
    visit(control);
    for (uint32_t i = 0; i < control->GetChildCount(); ++i)
        Walk(control->GetChildAt(i), visit);
}

// Returns the first control in walk order whose name matches, or a null pointer; the !found test
// keeps a later duplicate name from replacing it, though the whole tree is still visited.
ControlRCPtr FindInTree(const ControlRCPtr& top, const std::string& name)
{
    ControlRCPtr found;
    Walk(top, [&](const ControlRCPtr& control) {
        if (!found && Narrow(control->GetName()) == name)
            found = control;
    });
    return found;
}

class UpdaterTree : public ::testing::Test {
protected:
    // The descriptor is set on the factory before a skin index is chosen; a failing ASSERT ends
    // SetUp early and can leave mRootWindow null, which TearDown checks.
    void SetUp() override
    {
        JsonSkinStorageBackend backend;
        backend.SetBasePath(WString(ZQ_PANEL_RESOURCES));
        ASSERT_EQ(S_OK, backend.LoadApplicationDescriptor(mDescriptor, WString(u"Application.dsc")));
        ASSERT_EQ(S_OK, mApp.mFactory->SetApplicationDescriptor(mDescriptor));
        ASSERT_EQ(S_OK, mApp.mFactory->SetCurrentSkinIndex(0));
        // The controls library is not here yet: every class of the skin is a recording control.
        WStringArray classes;
        (void)LControlDescriptor::GetAllClassNames(classes);
        for (uint32_t i = 0; i < classes.GetCount(); ++i)
            (void)mApp.mFactory->RegisterControlClass(classes.GetAt(i), &CreateRecordingControl);
        mRootWindow = LRootWindow::Create(nullptr, &mServices);
    }
    void TearDown() override
    {
        // The root window's internal references are released before the pointer is dropped, and
        // the factory loses the descriptor, so no test leaves either behind for the next.
        if (mRootWindow)
            (void)mRootWindow->ReleaseInternalReferences();
        mRootWindow = nullptr;
        (void)mApp.mFactory->SetApplicationDescriptor(nullptr);
    }

    TestFrameworkApp mApp;
    FakeWindowOSServices mServices;
    ConstRCPtr<LApplicationDescriptor> mDescriptor;
    RCPtr<LRootWindow> mRootWindow;
};

}  // namespace

TEST_F(UpdaterTree, TheMainScreenIsBuiltWithItsNamedChildrenAndReleasedWhole)
{
    // Destroyed is a process-wide count, so only its growth from this point is compared.
    const int destroyedBefore = LRecordingControl::Destroyed();
    int built = 0;
    {
        // The inner scope holds every pointer into the tree, so once it ends nothing in the test
        // keeps a control alive.
        ASSERT_EQ(S_OK, mRootWindow->CreateRootControl(WString(u"mainControl")));
        const ControlRCPtr main = mRootWindow->GetRootControl();
        ASSERT_TRUE(main);
        EXPECT_EQ(mRootWindow.Get(), main->GetRootWindow().Get());
        for (const char* name : {"progressBar", "buttonUpdateFirmware", "buttonScanForDevice", "buttonExit",
                                 "labelDeviceInformation", "statusBar"}) {
            const ControlRCPtr control = FindInTree(main, name);
            ASSERT_TRUE(control) << name;
            EXPECT_TRUE(control->IsCreated()) << name;
            EXPECT_EQ(mRootWindow.Get(), control->GetRootWindowPtr().Get()) << name;
        }
        EXPECT_GT(FindInTree(main, "buttonExit")->GetLookCount(), 0u);
        Walk(main, [&](const ControlRCPtr& control) {
            ++built;
            // Every control has its effective font, and look 0 alone is shown after the first build.
            EXPECT_TRUE(control->GetFont()) << Narrow(control->GetName());
            if (control->GetLookCount() > 0 && control->GetLook(0)) {
                EXPECT_EQ(0, control->GetCurrentLookIndex()) << Narrow(control->GetName());
            }
        });
        EXPECT_GT(built, 8);

        // The factory's skin re-application rebuilds the same objects.
        const ControlRCPtr exitButton = FindInTree(main, "buttonExit");
        // Re-application must leave the same object under the name buttonExit, not a new one.
        EXPECT_EQ(S_OK, mApp.mFactory->ReapplySkin(main));
        EXPECT_EQ(exitButton.Get(), FindInTree(main, "buttonExit").Get());

        // Called with an empty name it still returns S_OK; after it and the end of the scope the
        // destroy count must grow by exactly the number of controls walked.
        EXPECT_EQ(S_OK, mRootWindow->CreateRootControl(WString()));
    }
    EXPECT_EQ(destroyedBefore + built, LRecordingControl::Destroyed());
}
