#pragma once
// The production station's hold on its radio-ID counter. The start folder's system.ini keeps the
// counter (or the file it links to does), so two stations on one counter would give one ID to two
// radios: the hold is a lock file beside the file that keeps the counter, one for each counter
// file, and a second station finds it held and says so. The system releases the hold when the
// holding process ends, however it ends. The hold is the one writer of the counter.
// The hold is the system's lock on the lock file, taken through a descriptor open for writing where
// this user may write the file (a network share locks no other), for reading where not (a local disk
// locks it alike): the users of a team that share a counter each hold it in turn, whoever made the
// lock file, which the hold writes only to note the highest counter it saw stored, where it may.
// Who holds it is what the system's lock table says.

#include "core/base/atomicfile.h"

#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>

// The counter as system.ini [mes] radio_id keeps it: nothing yet, the last radio ID given (digits
// only; one above every ID still counts as a number, which the numbering follows with its start),
// or a text that is no radio ID.
struct RadioIdCounter {
    enum class State { Empty, Number, NoId };
    State state = State::Empty;
    uint64_t value = 0; // of a number
    QString text;       // as stored, blanks trimmed
    bool operator==(const RadioIdCounter&) const = default;
    static RadioIdCounter Parse(const QString& stored);
    // The number the numbering goes on from after a stored number: the next one, or the top of
    // the counter for the top itself, which is beyond every ID all the same.
    static uint64_t After(uint64_t stored);
};

// Why no radio ID can be stored: the counter is not held, it holds no radio ID (reason: its text),
// its file cannot be written (reason: the system's words), the hold's lock file was removed or
// replaced, the counter's file was moved or removed, the counter no longer holds what this
// station read (reason: what it holds now), a save of its file was cut short while it wrote it
// over (kept: the copy of what it held before), so what it holds may be torn, or the counter went
// back below an ID a station on it saw stored (reason: that ID), or a store would write its file
// in place where a cut would go untold to the other stations on it (reason: why).
struct CounterOutcome {
    enum class Fault {
        None,
        NotHeld,
        NoId,
        NotWritable,
        HoldLost,
        CounterMoved,
        CounterChanged,
        CopyKept,
        CounterWentBack,
        CutUntold
    };
    Fault fault = Fault::None;
    QString reason;
    RadioIdCounter counter; // a store's success: what the counter holds now
    olvy::CutShortCopy kept;
    explicit operator bool() const { return fault == Fault::None; }
};

class StationFolderLock {
public:
    StationFolderLock() = default;
    ~StationFolderLock();
    StationFolderLock(const StationFolderLock&) = delete;
    StationFolderLock& operator=(const StationFolderLock&) = delete;

    // Takes the counter of the start folder for this station. False when another station (in this
    // process or another) holds it: Holder() and HolderUser() then say which process of which user;
    // when the counter's file has other names (CounterHasOtherNames()); when the counter and another
    // counter's lock file are one file (Clash()); or when the lock file cannot be made, read or
    // locked: Error() then says why, and LockOwner() whose lock file this user may not read.
    bool Take(const QString& folder);
    void Release();
    bool Held() const { return m_fd >= 0; }
    // The process that holds the counter, as the system's lock table shows it; 0 when it shows none
    // of this process's PID namespace (a station in another, or on another machine).
    qint64 Holder() const { return m_holder; }
    // The user that process runs as: the name, or the number where the system has no name for it;
    // empty when unknown.
    const QString& HolderUser() const { return m_holderUser; }
    // Why the counter could not be taken for a reason other than another station, with its error
    // number; empty and 0 otherwise.
    const QString& Error() const { return m_error; }
    int ErrorNumber() const { return m_errno; }
    // The owner of a lock file this user may not read, or may only read where the system locks only
    // a file open for writing (LockNeedsWriting()), as HolderUser() names a user; empty otherwise.
    const QString& LockOwner() const { return m_lockOwner; }
    // Where this user is not in the group of such a lock file but in the counter file's: the group
    // it needs, the counter file's; empty otherwise.
    const QString& LockGroupNeeded() const { return m_lockGroupNeeded; }
    // Where this user is in neither group: the command by which its owner lets this user write it
    // as this user may write the counter (every user, or this one by name); empty otherwise.
    const QString& LockGrantNeeded() const { return m_lockGrantNeeded; }
    // The hold was refused as this user may only read the lock file, and the system (an NFS client)
    // locks only a file open for writing: its owner may let the counter's users write it.
    bool LockNeedsWriting() const { return m_needsWriting; }
    // The lock file of the counter of the folder last given to Take.
    QString Path() const;
    // The file that keeps the counter: the folder's system.ini, or the file it links to.
    const QString& CounterFile() const { return m_counterFile; }
    // The counter's file is not the folder's own system.ini (a link leads to it): a station of
    // another start folder may share it.
    bool CounterElsewhere() const { return m_elsewhere; }
    // The counter's file has other names (hard links): a save gives it a new file under this name
    // only, so the names part, and stations on them would give one ID to two radios.
    bool CounterHasOtherNames() const { return m_otherNames; }
    // A lock file holds nothing, the process number a station of an earlier version noted in it, or
    // the highest counter a station saw stored (all 20 digits of a line): a file of that name that
    // holds more (a counter of another start folder) is not taken, nor a counter named as another
    // counter's lock file, which that counter's station would take.
    enum class Clash { None, LockHoldsMore, CounterIsALock };
    Clash ClashKind() const { return m_clash; }
    // The other file of a clash: the counter whose lock file the counter's name is.
    const QString& ClashFile() const { return m_clashFile; }

    // The last radio ID given, as the folder's system.ini [mes] radio_id keeps it.
    QString LastRadioId() const;
    RadioIdCounter Counter() const { return RadioIdCounter::Parse(LastRadioId()); }
    // Whether a radio ID could be stored now: held (the lock file still the one taken, the counter
    // still where it was taken), the counter a number or nothing, not below the highest ID seen
    // stored on it, and its file writable.
    CounterOutcome CheckCounter();
    // Stores id as the last radio ID given, only while the counter is held and only when it still
    // holds read, what this station read of it: any other value may be another station's, which
    // may have given id. Only forward: a stored value above id stays, unless id is what the
    // numbering gave after it (numberedFrom, the number id was numbered from, is After the stored
    // value: the numbering started again at its first ID). The counter is read and written in one
    // turn among all writers of its file, so no settings write of a program undoes the store. It
    // is refused before it writes (CutUntold) where the save would keep the copy of what the
    // counter held where the other stations on it would not be told of a store cut short.
    CounterOutcome StoreRadioId(uint32_t id, const RadioIdCounter& read,
                                std::optional<uint64_t> numberedFrom = {});

    // The lock file of a counter kept in system.ini; a counter file of another name has its name
    // before it: lineA.ini.mes_station.lock.
    static constexpr const char* kFileName = "mes_station.lock";

private:
    CounterOutcome checkHold();
    // The counter's file this station knew, which has no name left, had the counter's last.
    bool lastNameIsCounter() const;
    // The hold, then a store cut short: what keeps any ID from being given now.
    CounterOutcome checkHeldAndWhole();
    // What the counter holds, as a store would take it: an ID, or nothing, not below the highest.
    CounterOutcome checkValue(const RadioIdCounter& counter);
    // Notes value as the highest seen stored (raise: only when above it), in the lock file where
    // this station may write it.
    void noteHighest(uint64_t value, bool raise = true);
    std::optional<uint64_t> m_highest;
    bool m_lockWritable = false;
    int m_fd = -1;
    void knowCounter(const RadioIdCounter& value);
    int m_counterFd = -1;   // the counter's file as this station last found it at its name
    RadioIdCounter m_known; // what that file held then
    qint64 m_holder = 0;
    QString m_holderUser;
    QString m_lockOwner;
    QString m_lockGroupNeeded;
    QString m_lockGrantNeeded;
    bool m_needsWriting = false;
    QString m_folder;
    QString m_lockPath;
    QString m_counterFile;
    bool m_elsewhere = false;
    bool m_otherNames = false;
    Clash m_clash = Clash::None;
    QString m_clashFile;
    QString m_error;
    int m_errno = 0;
    std::mutex m_counterLock; // a run's worker and the dialog both store
};
