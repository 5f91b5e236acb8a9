#pragma once
// The MPT1327 pages closed before the working copy changes under them: every open page that
// shows part of the working copy, whatever page it is, each writing its last edits back first.

#include "core/mpt/mptnumbering.h"

class CMachineData;
class CPageView;

// Every page that shows the working copy (but except).
void CloseMptPages(CMachineData& image, const CPageView* except);
// The pages that show the table a numbering reset replaces (but except).
void CloseMptPagesShowing(CMachineData& image, MptNumbering::Table table, const CPageView* except);
