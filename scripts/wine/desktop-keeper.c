/* Holds Wine's default desktop open for a whole test run.
 *
 * Wine closes the desktop (and ends "explorer.exe /desktop") about a second after its last client
 * process exits; the next program that needs a window starts a new desktop process, which costs
 * most of a second and, started by a test, inherits the test runner's output pipe. This program is
 * a client that never exits: it takes its desktop with a message-only window and sleeps until the
 * Wine session ends (wineserver -k). It draws nothing and owns no visible window.
 */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
    (void)instance; (void)previous; (void)command_line; (void)show;
    HWND window = CreateWindowExW(0, L"STATIC", L"desktop keeper", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    if (!window) return 1;
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
