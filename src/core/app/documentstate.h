#pragma once
// Whether the open document holds work not saved since it was loaded, made or saved: the radio
// image, or the repeater's configuration while the repeater is the model (whose own mark every
// write of a value sets). The one answer every page and every command that closes or replaces the
// document goes by.

// True when the open document was changed since it was loaded, made or saved.
bool DocumentModified();
// Marks the open document changed, or as it was loaded, made or saved.
void SetDocumentModified(bool modified);
