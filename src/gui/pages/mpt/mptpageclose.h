#pragma once
// The pages closed before the MPT1327 working copy changes under them: every page that shows a
// part of it, each writing its last edits back first.

class CMachineData;
class CPageView;

// Every page that shows the working copy (but except).
void CloseMptPages(CMachineData& image, const CPageView* except);
