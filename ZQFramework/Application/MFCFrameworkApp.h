// ZQ::MFCFrameworkApp<T> and ZQ::RunFrameworkApp<T>: the program's application object for the application class T, and its entry.
#pragma once

#include <string>

#include "ZQFramework/Application/MFCFrameworkAppBase.h"
#include "ZQFramework/ObjectBase/TypeName.h"

namespace ZQ {

// T derives from LApplicationBase<T> and is made with (control factory, framework strings, command
// line, platform).
template <class T>
class MFCFrameworkApp : public MFCFrameworkAppBase {
protected:
    std::unique_ptr<LApplicationBaseWin> CreateApplication(const RCPtr<LControlFactory>& factory,
                                                           const ConstRCPtr<LStringTable>& frameworkStrings,
                                                           const WString& commandLine) override
    {
        return std::unique_ptr<LApplicationBaseWin>(
            new T(factory, frameworkStrings, commandLine, Options().platform));
    }
    std::string GetQualifiedName() const override { return "ZQ::MFCFrameworkApp<" + TypeName<T>() + ">"; }
};

// The program's main: one application object of T, driven from start-up to its exit code.
template <class T>
int RunFrameworkApp(int argc, const char* const* argv)
{
    MFCFrameworkApp<T> app;
    return RunFrameworkAppEntry(app, argc, argv);
}

}  // namespace ZQ
