// Entry point of the core test programs. The programs are linked with -municode (the CRT calls
// wmain), so GoogleTest's own main is not used; main is kept as well for a build without it.
#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
