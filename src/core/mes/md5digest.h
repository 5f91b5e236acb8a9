#pragma once
// Md5Digest: the MD5 digest of the production server's request signature. Digest() may be asked
// in the middle of a message: later updates continue the same message.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

class Md5Digest {
public:
    Md5Digest();
    void Reset();
    void Update(const QByteArray& text);
    void UpdateBytes(const void* bytes, qsizetype count);
    // The 16 digest bytes of the message so far, computed once until the next update.
    QByteArray Digest();
    // The digest as 32 lower-case hexadecimal digits.
    QString ToString();

private:
    QCryptographicHash m_hash;
    QByteArray m_digest;
};
