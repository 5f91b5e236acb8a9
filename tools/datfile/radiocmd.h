#pragma once
// datfile read DEVICE OUT [--password PW] and datfile write DEVICE FILE [--password PW]: the radio
// read and write of the read/write dialog, without a window.

// The exit status, or kRadioCommandUsage when the arguments are no such command.
inline constexpr int kRadioCommandUsage = -1;
int radioCommand(int argc, char** argv);
