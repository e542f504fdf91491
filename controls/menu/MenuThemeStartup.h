#pragma once
// Start-up and end of the menu family for the process: the ten theme
// records with their operations, registered in the order 6, 7, 0, 1, 2, 3,
// 8, 9, 4, 5 with theme 2 current; the high-contrast state of the system
// values at start-up; the proxy style made the application's when
// theme-all-menus is on; and the popup hook (CNewMenuHook) put on when none
// is. The end deletes the records still registered (a record a caller
// removed is the caller's), forgets the image-source list, puts the
// application's plain style back when the start made it a proxy and takes
// off the hook it put on.
//
// A program starts the family after its QApplication exists, by holding a
// MenuThemeStartup for its lifetime (tests do the same per test).
//
// Threads: user-interface thread only; the family state is not locked.

#include <cstdint>

class MenuThemeStartup {
public:
    MenuThemeStartup();
    ~MenuThemeStartup();
    MenuThemeStartup(const MenuThemeStartup&) = delete;
    MenuThemeStartup& operator=(const MenuThemeStartup&) = delete;

    // Starting a started family or ending an ended one does nothing. Start
    // throws std::logic_error when there is no QApplication yet.
    static void Start();
    static void End();
    static bool IsStarted();
    // The high-contrast state read at start-up.
    static bool HighContrast();

    // The theme that is current after start-up.
    static constexpr int kStartTheme = 2;
};
