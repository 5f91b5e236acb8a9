#pragma once
// datfile read DEVICE OUT [--password PW] and datfile write DEVICE FILE [--password PW]: the radio
// read and write of the read/write dialog, without a window.

int radioCommand(int argc, char** argv);
