// Calls one export of each library of the installed package: a TesselUI function and a LumoraCore
// class whose error (a C++ exception thrown inside LumoraCore.dll) must reach this program.
#include <lumora/LumoraCore.h>
#include <tesselui/TesselUI.h>

#include <cstdio>

int main() {
    const bool matched = MatchString(L"a?c", L"abc") && !MatchString(L"a?c", L"abbc");
    bool caught = false;
    try {
        ini_parser parser(L"C:\\unused.ini");
        parser.get(L"no-dot", L"");
    } catch (const ztexception&) {
        caught = true;
    }
    std::printf("MatchString %s, ztexception %s\n", matched ? "ok" : "wrong", caught ? "caught" : "missed");
    return matched && caught ? 0 : 1;
}
