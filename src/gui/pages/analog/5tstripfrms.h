#pragma once
// The 5-tone record pages on the strip: systems, user tone sets, encode sequences and telegrams,
// decode definitions, auto-acknowledge entries and status entries. The rules live in the forms
// of core/analog/fivetoneforms.h; a page declares its rows and binds their handlers. Tables the
// reference upkeep changed show anew on the open pages that show them when they are activated,
// as any change by another writer does.

#include "gui/pages/recordstrippage.h"

StripPageDecl FiveToneSystemPage(const PageContext& context);
StripPageDecl UserFiveTonePage(const PageContext& context);
StripPageDecl FiveToneSequencePage(const PageContext& context);
StripPageDecl FiveToneTelegramPage(const PageContext& context);
StripPageDecl FiveToneDecodePage(const PageContext& context);
StripPageDecl FiveToneAutoAckPage(const PageContext& context);
StripPageDecl FiveToneStatusPage(const PageContext& context);
