#pragma once
// What a page asks of the program around it: whether its write-back is held off (the frame is
// closing and its pages go without writing), and to mark the open document modified when a page
// leaves the image changed. The frame keeps both; pages reach them only through a host.

class CPageHost {
public:
    virtual bool WriteBackHeld() const = 0;
    virtual void MarkModified() = 0;

protected:
    ~CPageHost() = default;
};

// The host over the frame's document flags, every page's unless it is handed another.
CPageHost& ProgramPageHost();
