#pragma once
// The production station's hold on its start folder. The folder keeps the station's radio-ID
// counter, so two stations on one folder would give one ID to two radios: a second station finds
// the folder held and says so. The system releases the hold when the holding process ends, however
// it ends. The hold is the one writer of the counter.

#include <QString>
#include <cstdint>
#include <mutex>

class StationFolderLock {
public:
    StationFolderLock() = default;
    ~StationFolderLock();
    StationFolderLock(const StationFolderLock&) = delete;
    StationFolderLock& operator=(const StationFolderLock&) = delete;

    // Takes the folder for this station. False when another station (in this process or another)
    // holds it: Holder() then says which process; or when the lock file cannot be made or locked:
    // Error() then says why.
    bool Take(const QString& folder);
    void Release();
    bool Held() const { return m_fd >= 0; }
    // The process that holds the folder, as it wrote itself into the lock file; 0 when unknown.
    qint64 Holder() const { return m_holder; }
    // Why the folder could not be taken for a reason other than another station, with its error
    // number; empty and 0 otherwise.
    const QString& Error() const { return m_error; }
    int ErrorNumber() const { return m_errno; }
    // The lock file of the folder last given to Take.
    QString Path() const;

    // The last radio ID given, as the folder's system.ini [mes] radio_id keeps it.
    QString LastRadioId() const;
    // Stores id as the last radio ID given, only while the folder is held and only forward: a value
    // stored before that is not below id stays. True when the counter holds id or more.
    bool StoreRadioId(uint32_t id);

    static constexpr const char* kFileName = "mes_station.lock";

private:
    int m_fd = -1;
    qint64 m_holder = 0;
    QString m_folder;
    QString m_error;
    int m_errno = 0;
    std::mutex m_counterLock; // a run's worker and the dialog both store
};
