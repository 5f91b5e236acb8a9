#pragma once
// What the repeater's channel list asks of the window that holds the repeater tree: channels are
// added, deleted, made active and renamed there, so that the tree and the channel pages follow.

class QString;

class CRepeaterChannelHost {
public:
    // A new channel of the kind (1 digital, 2 analog, 3 mixed) at the end of the list.
    virtual void AddRepeaterChannel(int kind) = 0;
    // Channel n (from 0), after the user agreed where the frame asks.
    virtual void DeleteRepeaterChannel(int n) = 0;
    virtual void ActivateRepeaterChannel(int n) = 0;
    // The document already holds the new name.
    virtual void RepeaterChannelRenamed(int n, const QString& name) = 0;

protected:
    ~CRepeaterChannelHost() = default;
};
