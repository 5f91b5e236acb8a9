#pragma once
// A load that only checks the bytes a save is about to write writes no file: a loaded file's DDA
// templates are re-created beside the program only by a load that takes the file.

#include <QByteArray>
#include <QString>

class CMachineData;

// Whether the load in progress on this thread only checks.
bool LoadOnlyChecks();

// Makes the loads on this thread only check for as long as it lives, however the scope is left.
class LoadOnlyCheck {
public:
    LoadOnlyCheck();
    ~LoadOnlyCheck();
    LoadOnlyCheck(const LoadOnlyCheck&) = delete;
    LoadOnlyCheck& operator=(const LoadOnlyCheck&) = delete;

private:
    bool m_was;
};

// How many data files' bytes this thread has loaded: a save checks its bytes by a load of them only
// where it cannot tell otherwise.
int DataLoadsOnThisThread();

// Whether bytes a save of image built load again, by a load of them apart from image and from the
// program's state; why not (the load's reason, in English) when not.
bool DataBytesLoadApart(const CMachineData& image, const QByteArray& bytes, QString* why);
