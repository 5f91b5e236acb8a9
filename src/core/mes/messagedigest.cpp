/*
 * Computes message digests behind one small engine interface, with one engine over
 * QCryptographicHash and a template over Crypto++ hash classes. A constructor picks the engine
 * from its method number; an unknown number leaves the engine null, and the error text built
 * beside it is what later calls to AddData report. Data goes in through AddData, and FinalDigest
 * needs at least one successful AddData since the last reset, then leaves the object ready for
 * another message.
 */
#include "core/mes/messagedigest.h"

#include <QCryptographicHash>
#include <cryptopp/ripemd.h>

// One algorithm behind the common interface.
class DigestEngine {
public:
    // Engines are deleted through a base-class pointer held by std::unique_ptr, so the destructor
    // has to be virtual.
    virtual ~DigestEngine() = default;
    virtual void add(const uint8_t* data, size_t length) = 0;
    virtual void finish(uint8_t* out) = 0; // also restarts the message
    virtual void reset() = 0;
    virtual int size() const = 0;
};

namespace {

class QtEngine : public DigestEngine {
public:
    explicit QtEngine(QCryptographicHash::Algorithm algorithm) : m_hash(algorithm), m_algorithm(algorithm) {}
    void add(const uint8_t* data, size_t length) override
    {
        m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(length)));
    }
    void finish(uint8_t* out) override
    {
        const QByteArray digest = m_hash.result();
        std::copy(digest.cbegin(), digest.cend(), out);
        // result() does not restart the hash, so this call does what the interface promises of
        // finish().
        m_hash.reset();
    }
    void reset() override { m_hash.reset(); }
    int size() const override { return QCryptographicHash::hashLength(m_algorithm); }

private:
    QCryptographicHash m_hash;
    QCryptographicHash::Algorithm m_algorithm;
};

template <class Hash> class CryptoppEngine : public DigestEngine {
public:
    void add(const uint8_t* data, size_t length) override { m_hash.Update(data, length); }
    // Final restarts the hash itself, so no Restart is needed here.
    void finish(uint8_t* out) override { m_hash.Final(out); }
    void reset() override { m_hash.Restart(); }
    int size() const override { return int(Hash::DIGESTSIZE); }

private:
    Hash m_hash;
};

QString illegalMethod(const char* className, int method)
{
    return QStringLiteral("FileDigest ERROR: in %1() Constructor, Illegal Method %2!")
        .arg(QLatin1String(className))
        .arg(method);
}

std::unique_ptr<DigestEngine> ripemd(int method)
{
    if (method == 0)
        return std::make_unique<CryptoppEngine<CryptoPP::RIPEMD128>>();
    if (method == 1)
        return std::make_unique<CryptoppEngine<CryptoPP::RIPEMD160>>();
    return nullptr;
}

std::unique_ptr<DigestEngine> sha(int method)
{
    static constexpr QCryptographicHash::Algorithm kAlgorithms[] = {
        QCryptographicHash::Sha1, QCryptographicHash::Sha256, QCryptographicHash::Sha384,
        QCryptographicHash::Sha512};
    // The bound must match the table, as the method number is its index: 2 gives SHA-384.
    if (method < 0 || method > 3)
        return nullptr;
    return std::make_unique<QtEngine>(kAlgorithms[method]);
}

} // namespace

IMessageDigest::IMessageDigest(const char* className, std::unique_ptr<DigestEngine> engine,
                               const QString& error)
    : m_className(className), m_engine(std::move(engine)), m_constructError(error)
{
}

// Defined here, where DigestEngine is a complete type, because std::unique_ptr needs that to
// delete it.
IMessageDigest::~IMessageDigest() = default;

bool IMessageDigest::fail(const QString& text)
{
    m_error = text;
    return false;
}

bool IMessageDigest::AddData(const void* data, int32_t length)
{
    if (!m_engine)
        return fail(m_constructError);
    if (length < 0)
        return fail(QStringLiteral("FileDigest ERROR: in %1::AddData(), Data Length should be >= 0!")
                        .arg(QLatin1String(m_className)));
    // An empty piece never reaches the engine but still sets the flag below, so the digest of an
    // empty message can be taken.
    if (length > 0)
        m_engine->add(static_cast<const uint8_t*>(data), size_t(length));
    m_dataAdded = true;
    m_error.clear();
    return true;
}

bool IMessageDigest::FinalDigest(uint8_t* out)
{
    if (!m_engine)
        return fail(m_constructError);
    if (!m_dataAdded)
        return fail(QStringLiteral("FileDigest ERROR: in %1::FinalDigest(), No data Added before call!")
                        .arg(QLatin1String(m_className)));
    m_engine->finish(out);
    // Clears the data-added flag too, so a second FinalDigest without new data fails instead of
    // returning the digest of an empty message.
    Reset();
    m_error.clear();
    return true;
}

QByteArray IMessageDigest::FinalDigest()
{
    QByteArray digest(DigestSize(), '\0');
    if (digest.isEmpty() || !FinalDigest(reinterpret_cast<uint8_t*>(digest.data())))
        return {};
    return digest;
}

void IMessageDigest::Reset()
{
    if (m_engine)
        m_engine->reset();
    m_dataAdded = false;
}

int IMessageDigest::DigestSize() const
{
    return m_engine ? m_engine->size() : 0;
}

CMD5::CMD5() : IMessageDigest("CMD5", std::make_unique<QtEngine>(QCryptographicHash::Md5), {}) {}

// The error text is built for valid methods too, but is used only when ripemd() returns null.
CRIPEMD::CRIPEMD(int method) : IMessageDigest("CRIPEMD", ripemd(method), illegalMethod("CRIPEMD", method)) {}

CSHA::CSHA(int method) : IMessageDigest("CSHA", sha(method), illegalMethod("CSHA", method)) {}
