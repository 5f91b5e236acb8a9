#include "core/mes/md5digest.h"

Md5Digest::Md5Digest() : m_hash(QCryptographicHash::Md5) {}

void Md5Digest::Reset()
{
    m_hash.reset();
    m_digest.clear();
}

void Md5Digest::Update(const QByteArray& text)
{
    UpdateBytes(text.constData(), text.size());
}

void Md5Digest::UpdateBytes(const void* bytes, qsizetype count)
{
    if (count <= 0)
        return;
    m_hash.addData(QByteArrayView(static_cast<const char*>(bytes), count));
    m_digest.clear();
}

QByteArray Md5Digest::Digest()
{
    // result() works on a copy of the running state, so the message goes on after it.
    if (m_digest.isEmpty())
        m_digest = m_hash.result();
    return m_digest;
}

QString Md5Digest::ToString()
{
    return QString::fromLatin1(Digest().toHex());
}
