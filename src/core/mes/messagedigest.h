#pragma once
// IMessageDigest and its implementations CMD5, CRIPEMD (method 0 RIPEMD-128, 1 RIPEMD-160) and
// CSHA (method 0 SHA-1, 1 SHA-256, 2 SHA-384, 3 SHA-512): a message fed in pieces, its standard
// digest at the end. Thin wrappers over Qt's and Crypto++'s implementations. A misuse is a failed
// result with its text (ErrorText), never an exception.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class DigestEngine;

class IMessageDigest {
public:
    virtual ~IMessageDigest();
    IMessageDigest(const IMessageDigest&) = delete;
    IMessageDigest& operator=(const IMessageDigest&) = delete;

    // Appends length bytes and sets the data-added flag, also for length 0. A negative length adds
    // nothing and fails.
    bool AddData(const void* data, int32_t length);
    // Writes DigestSize() bytes to out and resets. Fails when no AddData came since the last reset.
    bool FinalDigest(uint8_t* out);
    // The digest as bytes; empty on failure.
    QByteArray FinalDigest();
    void Reset();

    int DigestSize() const;
    bool DataAdded() const { return m_dataAdded; }
    // False for an object constructed with an illegal method; every call then fails.
    bool IsValid() const { return m_engine != nullptr; }
    // The text of the last failure; empty after a success.
    const QString& ErrorText() const { return m_error; }

protected:
    IMessageDigest(const char* className, std::unique_ptr<DigestEngine> engine, const QString& error);

private:
    bool fail(const QString& text);

    const char* m_className;
    std::unique_ptr<DigestEngine> m_engine;
    QString m_constructError;
    QString m_error;
    bool m_dataAdded = false;
};

class CMD5 : public IMessageDigest {
public:
    CMD5();
};

class CRIPEMD : public IMessageDigest {
public:
    explicit CRIPEMD(int method);
};

class CSHA : public IMessageDigest {
public:
    explicit CSHA(int method);
};
