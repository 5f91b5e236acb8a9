#pragma once
// The production station's hold on its start folder. The folder keeps the station's radio-ID
// counter, so two stations on one folder would give one ID to two radios: a second station finds
// the folder held and says so. The system releases the hold when the holding process ends, however
// it ends.

#include <QString>

class StationFolderLock {
public:
    StationFolderLock() = default;
    ~StationFolderLock();
    StationFolderLock(const StationFolderLock&) = delete;
    StationFolderLock& operator=(const StationFolderLock&) = delete;

    // Takes the folder for this station. False when another station (in this process or another)
    // holds it, or the lock file cannot be made; Holder() then says which process holds it.
    bool Take(const QString& folder);
    void Release();
    bool Held() const { return m_fd >= 0; }
    // The process that holds the folder, as it wrote itself into the lock file; 0 when unknown.
    qint64 Holder() const { return m_holder; }

    static constexpr const char* kFileName = "mes_station.lock";

private:
    int m_fd = -1;
    qint64 m_holder = 0;
};
