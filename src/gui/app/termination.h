#pragma once
// How the program ends on a termination signal: at once during start-up, later through the event
// loop so shut-down writes the state back, waiting for dialogs whose transfer still runs.

#include <functional>

class QDialog;
class QObject;
class QString;

// Termination signals (SIGTERM, SIGINT, SIGHUP). Until CloseOnTerminationSignals they end the
// program at once: start-up has nothing to write back yet, and nothing it waits on may keep the
// program alive.
void InstallTerminationHandlers();
// From now on a termination signal closes the windows through the event loop, so shut-down runs
// and writes the state back as after File > Exit. Needs the application object.
void CloseOnTerminationSignals();
// True while a termination signal closes the windows.
bool ClosingForTermination();
// True from the first termination signal the event loop took on: the program is ending, and a
// question about closing that is open, or asked from now on, takes the answer that closes.
bool TerminationRequested();
// True from the first termination signal that reached the program once it took them through the
// event loop, also one that came after the loop had ended.
bool TerminationSignalled();
// The program's status once everything is closed: status, or, after a termination signal, no
// return: the program ends by the first such signal, as a program the signal ends at once does
// (the shell shows 128 + the signal, and its loop around the program stops at Ctrl+C).
int ProgramEndStatus(int status);
// The one keeper of the unsaved work (owner's): run at the first termination signal the event
// loop takes, before any window is asked to close and before anything the windows wait for, and
// when the program ends without closing its windows (its display connection broke; displayGone:
// no window may be touched then). Cleared by its owner as it goes.
// unsaved, when given, tells the watchdog from its own thread, without a lock, whether the work
// held unsaved changes where the keeper never ran (the main thread held up): 1 yes, 0 no, -1 it
// cannot tell.
void SetWorkKeeper(const QObject* owner, std::function<void(bool displayGone)> keep,
                   int (*unsaved)() = nullptr);
void ClearWorkKeeper(const QObject* owner);
// The one keeper of the program's state file, run after the work's keeper when the program ends
// without its own shut-down (its display connection broke); none: an empty function.
void SetStateKeeper(std::function<void()> keep);
// A dialog whose edit can be taken from what its controls hold in memory, touching no window: what
// the display connection breaking leaves of it (it can no longer be closed). True when taken.
class CEditTakenInMemory {
public:
    virtual bool TakeEditInMemory() = 0;

protected:
    ~CEditTakenInMemory() = default;
};
// What became of the unsaved work, told by its keeper: the last line of a program the watchdog
// ends says it, and names the file it was kept in (keptPath, with Kept). Nothing to keep never
// hides work that was kept or lost.
enum class WorkOutcome { NotKept, NothingUnsaved, Kept, Lost };
void NoteWorkOutcome(WorkOutcome outcome, const QString& keptPath = QString());
// Tests that raise termination signals in their own process start and end with none taken.
void ForgetTerminationForTests();
// A dialog whose transfer still runs when asked to close, and that stops it: during a termination
// close it marks itself (closeAfterTransfer) to close once the transfer has ended, and the program's
// close waits for that. True when the mark was set now.
bool HoldCloseForTermination(bool& closeAfterTransfer);
// After the transfer ended: a marked dialog closes (without its result message, which the caller
// leaves out) and the program closes as after File > Exit. False, with nothing done, when unmarked.
bool CloseAfterHeldTransfer(QDialog& dialog, bool& closeAfterTransfer);
