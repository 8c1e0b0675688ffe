// The unit tests link the library statically, without its DllMain: this environment starts and stops
// the library around the whole run, as loading and unloading the DLL does (the factory's rows of the
// core and of the controls included).
#include <gtest/gtest.h>

#include "controls/ControlClasses.h"
#include "core/GdiplusSession.h"
#include "core/LibraryInit.h"
#include "core/duWindow.h"

namespace {

class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        LibraryInit(GetModuleHandleW(nullptr));
        RegisterCorePluginClasses();
        RegisterControlClasses();
        StartGdiplus();
    }
    void TearDown() override {
        StopGdiplus();
        LibraryShutdown();
    }
};

const ::testing::Environment* const kLibrary = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

}  // namespace
