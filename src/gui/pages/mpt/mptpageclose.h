#pragma once
// The MPT1327 pages closed before the working copy changes under them: every page of the MPT1327
// group (its class named CMpt...) and the group-list pages in their MPT1327 region, each writing
// its last edits back first.

class CMachineData;
class CPageView;

// Every page that shows the working copy (but except).
void CloseMptPages(CMachineData& image, const CPageView* except);
