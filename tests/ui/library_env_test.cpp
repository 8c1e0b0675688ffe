// The unit tests link the library statically, without its DllMain: this environment starts and stops
// the library around the whole run, as loading and unloading the DLL does.
#include <gtest/gtest.h>

#include "core/GdiplusSession.h"
#include "core/LibraryInit.h"

namespace {

class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        LibraryInit(GetModuleHandleW(nullptr));
        StartGdiplus();
    }
    void TearDown() override {
        StopGdiplus();
        LibraryShutdown();
    }
};

const ::testing::Environment* const kLibrary = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

}  // namespace
