#pragma once
// MesHttpApi: the production server's JSON interface as the production station uses it: the
// token, the work-order list, one work order's information, the pass-station check and move.
// Every request but the token request is signed with a time stamp and the MD5 of
// "time stamp&token&key". Answers are JSON objects whose string "resultcode" is "0" on failure.
// The calls block (HttpGet/HttpPost): run them on a worker thread and show the outcome on the UI
// thread. Token and key are swapped under one lock; the other state belongs to the caller's
// sequence of calls.

#include "core/mes/httpclient.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVector>
#include <json/value.h>
#include <optional>

// One work order of the list (_MO_LIST_): the answer's texts as received and decoded.
struct MoListEntry {
    QByteArray moNoRaw, orgIdRaw;
    QString moNo, orgId;
};

// The information of the current work order, as received (UTF-8).
struct MoInfo {
    QByteArray sono, mono, productCode, createDate, productName, filePath;
};

// The station and the work order a pass-station call goes under: a report kept for later goes
// under those of its run, whatever is chosen meanwhile.
struct MesLot {
    QByteArray operationId, moNo;
};

// What the station shows after a call: its banner (none, or a numbered text, or the server's
// own message) and whether the busy flag is cleared.
struct MesOutcome {
    enum Kind { Failed = 0, Passed = 1, Progress = 2, None = -1 };
    bool ok = false;
    Kind kind = None;
    int text = 0;    // numbered text of the banner; its %1 takes the cause
    QString message; // the server's message, when text is 0
    QString cause;   // what went wrong on the way: the HTTP status, the time-out, the refusal
    bool clearBusy = false;
    // The request went out whole and its answer was lost (none, cut, not HTTP, unreadable, or not
    // awaited): the server may have acted on it.
    bool answerLost = false;
    bool cancelled = false; // given up (GiveUp) before its answer came
    // The server answered and refused: its status ("HTTP 500") or resultcode and message, as logged.
    QString refusal;

    // The banner's text.
    QString Banner() const;
};

// A failed exchange in the user's words: the status, the time-out, the address.
QString HttpFailureText(const HttpResult& result, const HttpEndpoint& endpoint);

class MesHttpApi {
public:
    // Banner texts.
    static constexpr int kTextTokenFormat = 94800;
    static constexpr int kTextTokenFailed = 94801;
    static constexpr int kTextCheckFormat = 94802;
    static constexpr int kTextCheckPassed = 94803;
    static constexpr int kTextMoveFormat = 94804;
    static constexpr int kTextMovePassed = 94805;
    static constexpr int kTextTokenFailedBy = 96002; // "...: %1", the cause
    static constexpr int kTextListFailedBy = 96003;
    static constexpr int kTextInfoFailedBy = 96004;
    static constexpr int kTextCheckFailedBy = 96005;
    static constexpr int kTextMoveFailedBy = 96006;
    // Causes.
    static constexpr int kTextHttpStatus = 96010;
    static constexpr int kTextHttpNoAnswer = 96011;
    static constexpr int kTextHttpNoConnection = 96012;
    static constexpr int kTextHttpCut = 96013;
    static constexpr int kTextHttpTooLarge = 96014;
    static constexpr int kTextHttpBadRequest = 96015;
    static constexpr int kTextAnswerFormat = 96016;
    static constexpr int kTextRefused = 96017;
    static constexpr int kTextHttpNotHttp = 96018;
    static constexpr int kTextHttpGivenUp = 96143;
    static constexpr int kTextHttpNoLookup = 96341; // %1 the name, %2 the time-out in seconds

    struct Settings {
        HttpEndpoint endpoint;
        QByteArray signKey;
    };
    explicit MesHttpApi(const Settings& settings);

    // A host and a sign key are set.
    bool IsConfigured() const;
    // Gives up the request under way from another thread, and every later one until Resume: at
    // once, or once its answer has had graceMs more.
    void GiveUp(int graceMs = 0) { m_cancel.Within(graceMs); }
    void Resume() { m_cancel.Reset(); }

    QByteArray MakeTimeStamp() const;
    QByteArray SignRequest(const QByteArray& timeStamp) const;

    MesOutcome GetToken();
    // stationEntry: the station combo's entry (1 packing, else assembly).
    MesOutcome GetMoList(int stationEntry);
    MesOutcome GetMoInfo(int index);
    MesOutcome LotCheck(const QString& barcode, const QString& computerName);
    MesOutcome LotMove(const QString& testResult, const QString& testValue, const QString& barcode,
                       const QString& computerName, const MesLot& lot);
    // The station and order chosen now.
    MesLot CurrentLot() const { return {m_operationId, m_info.mono}; }

    const QVector<MoListEntry>& Orders() const { return m_orders; }
    const MoInfo& Info() const { return m_info; }
    const QByteArray& OperationId() const { return m_operationId; }
    const QByteArray& PlannedSerial() const { return m_psn; }
    const QByteArray& PlannedEsn() const { return m_esn; }
    QByteArray SignToken() const;

    // The request bodies, as sent.
    static QByteArray WriteBody(const Json::Value& value);

private:
    struct Answer {
        bool parsed = false; // a JSON object with a string resultcode
        bool success = false;
        QByteArray data; // its "data" text
        QByteArray msg;
        QString transport;       // why the exchange failed; empty when an answer arrived
        bool answerLost = false; // the request went out whole, and no answer that can be read came
        bool cancelled = false;
        QString refusal; // as MesOutcome's
    };
    // The outcome of a list or information request that did not succeed, with its cause.
    MesOutcome failedBy(int text, const Answer& answer, bool clearBusy) const;
    Answer post(const QByteArray& path, const Json::Value& body) const;
    // The body with its time stamp and the signature over it, posted.
    Answer postSigned(const QByteArray& path, Json::Value body) const;
    // A lot call that did not pass: failed with its cause, unreadable, or refused by the server.
    std::optional<MesOutcome> lotFailure(const Answer& answer, int failedText, int formatText) const;
    Json::Value lotBody(bool move, const MesLot& lot, const QString& testResult, const QString& testValue,
                        const QString& barcode, const QString& computerName) const;

    Settings m_settings;
    HttpCancel m_cancel;
    mutable QMutex m_signLock;
    QByteArray m_token;
    QByteArray m_key;
    QByteArray m_operationId;
    QVector<MoListEntry> m_orders;
    MoInfo m_info;
    QByteArray m_psn, m_esn;
};
