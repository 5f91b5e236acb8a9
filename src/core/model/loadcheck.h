#pragma once
// A load that only checks the bytes a save is about to write writes no file: a loaded file's DDA
// templates are re-created beside the program only by a load that takes the file.

// Whether the load in progress on this thread only checks; set for the length of such a load.
bool& LoadOnlyChecks();
