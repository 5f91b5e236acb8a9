#pragma once
// The program's D-Bus session bus.

// Before the application object: where no session bus can be found (no address given and none in
// the user's runtime folder), the program goes without one. Otherwise D-Bus would start a bus on the
// program's display, and that bus would outlive the program and hold the display.
void GoWithoutAStartedSessionBus();
