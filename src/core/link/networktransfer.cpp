// Reading and writing the Android-based handheld over the text-command link.
#include "core/link/networktransfer.h"

#include "core/app/radioidentreply.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/link/basesock.h"
#include "core/model/machinedata.h"
#include "platform/regularfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <memory>

const char NetworkTransfer::kDataFileName[] = "QM48RCCPDataFile.dat";

namespace {

// The position just after the keyword in the answer's text, or -1.
int after(const QByteArray& answer, const char* keyword)
{
    if (!AndroidLink::Contains(answer, keyword))
        return -1;
    return int(answer.indexOf(keyword) + qsizetype(std::strlen(keyword)));
}

// The model of the identity block at offset, read only from the bytes that arrived.
std::optional<QString> modelAt(const QByteArray& answer, int offset)
{
    if (offset < 0 || offset > answer.size())
        return std::nullopt;
    RADIO_IDENT_REPLY reply;
    if (!reply.read(reinterpret_cast<const uint8_t*>(answer.constData()) + offset,
                    size_t(answer.size() - offset)))
        return std::nullopt;
    return reply.modelName;
}

} // namespace

NetworkTransfer::Begin NetworkTransfer::ParseBegin(const QByteArray& answer, bool write)
{
    Begin begin;
    const int password = after(answer, g_szCmdWithRdPasswordResp);
    if (password >= 0) {
        // The code begins one byte after the keyword; the identity two bytes later.
        const QByteArray digits = answer.mid(password + 1, 12);
        begin.passwordCode = int(std::strtol(digits.constData(), nullptr, 10));
        begin.model = modelAt(answer, password + 3);
    }
    // Only the answer of the direction asked for counts: a read must never turn into a write.
    const int accepted = after(answer, write ? g_szCmdPcToAndroidBgResp : g_szCmdAndroidToPcBgResp);
    if (accepted >= 0) {
        begin.accepted = true;
        begin.model = modelAt(answer, accepted);
    }
    return begin;
}

bool NetworkTransfer::Pause(int ms, const std::atomic<bool>* cancel)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (cancel && *cancel)
            return false;
        QThread::msleep(std::min<qint64>(20, ms - timer.elapsed()));
    }
    return !(cancel && *cancel);
}

int NetworkTransfer::CheckModel(const std::optional<QString>& model)
{
    if (QFileInfo::exists(m_hooks.folder + QStringLiteral("/supermode.txt")))
        return 0;
    if (model && *model == m_hooks.model)
        return 0;
    QByteArray answer;
    m_link.Exchange(AndroidLink::BareRequest(g_szCmdPcAndroidDisconnect), m_timing.endAnswerMs, &answer);
    return kTextModelMismatch;
}

int NetworkTransfer::Run(bool write, const std::atomic<bool>* cancel)
{
    m_inquiries = 0;
    if (!m_link.Sock().IsConnected())
        return kTextNotConnected;
    const char* beginKeyword = write ? g_szCmdPcToAndroidBg : g_szCmdAndroidToPcBg;
    bool passwordNeeded = false;
    int rejected = 0;
    for (;;) {
        QByteArray request = AndroidLink::BareRequest(beginKeyword);
        if (passwordNeeded) {
            const std::optional<QString> typed =
                m_hooks.askPassword ? m_hooks.askPassword(rejected == 0 ? 1109 : 80067) : std::nullopt;
            if (!typed)
                return 0;
            if (!AndroidLink::BuildRequest(beginKeyword, {*typed}, &request))
                return AndroidLink::kTextUnsafeField;
        }
        if (cancel && *cancel)
            return 0;
        QByteArray answer;
        const int sent = m_link.Exchange(request, m_timing.answerMs, &answer);
        if (sent < 0)
            return kTextReceiveError;
        const Begin begin = ParseBegin(answer, write);
        if (begin.passwordCode == kPasswordNeeded || begin.passwordCode == kPasswordWrong) {
            if (const int text = CheckModel(begin.model))
                return text;
            if (begin.passwordCode == kPasswordNeeded) {
                passwordNeeded = true;
            } else if (++rejected >= kPasswordTries) {
                return kTextPasswordRefused;
            }
            continue;
        }
        if (begin.accepted) {
            if (const int text = CheckModel(begin.model))
                return text;
            return write ? WriteAfterAccept(cancel) : ReadAfterAccept();
        }
        // Nothing, or nothing this link knows: the user hears of it rather than seeing the
        // dialog return without a word.
        return kTextNoAnswer;
    }
}

int NetworkTransfer::WriteAfterAccept(const std::atomic<bool>* cancel)
{
    QByteArray answer;
    // Files that were not saved must not be announced: the radio would take the old ones.
    if (const int text = m_hooks.prepareWrite ? m_hooks.prepareWrite() : 0) {
        m_link.Exchange(AndroidLink::BareRequest(g_szCmdPcAndroidDisconnect), m_timing.endAnswerMs, &answer);
        return text;
    }
    // A radio that closed the connection takes nothing more: that is a failure at once. An end that
    // went out may be taken: until the radio says how the write went, its outcome is unknown.
    const int ended =
        m_link.Exchange(AndroidLink::BareRequest(g_szCmdPcToAndroidEnd), m_timing.endAnswerMs, &answer);
    m_commitUnconfirmed = ended != AndroidLink::kSendFailed;
    if (ended < 0)
        return kTextWriteFailed;

    QElapsedTimer busy;
    busy.start();
    QElapsedTimer sinceInquiry;
    int position = 0;
    for (;;) {
        // A radio that answers at once with nothing this link knows is not asked again at once.
        if (sinceInquiry.isValid() && !Pause(int(m_timing.inquiryGapMs - sinceInquiry.elapsed()), cancel))
            return 0;
        if (m_hooks.progress)
            m_hooks.progress(position);
        ++m_inquiries;
        sinceInquiry.start();
        const int sent =
            m_link.Exchange(AndroidLink::BareRequest(g_szCmdRdProgressInquiry), m_timing.answerMs, &answer);
        if (sent < 0)
            return kTextWriteFailed;
        if (AndroidLink::Contains(answer, g_szCmdRdProgressCompleteResp)) {
            m_commitUnconfirmed = false;
            return kTextWriteDone;
        }
        position = (position + 1) % kProgressSteps;
        if (AndroidLink::Contains(answer, g_szCmdRdProgressErrorResp)) {
            m_commitUnconfirmed = false;
            return kTextWriteFailed;
        }
        if (cancel && *cancel)
            return 0;
        if (busy.elapsed() >= m_timing.progressLimitMs)
            return kTextStillBusy;
        if (AndroidLink::Contains(answer, g_szCmdRdProgressNoCompleteResp) &&
            !Pause(m_timing.busyPauseMs, cancel))
            return 0;
    }
}

int NetworkTransfer::ReadAfterAccept()
{
    // Files left from an earlier transfer must not pass for the radio's.
    if (!ClearFiles(m_hooks.folder))
        return kTextReadFailed;
    QByteArray answer;
    if (m_link.Exchange(AndroidLink::BareRequest(g_szCmdAndroidToPcEnd), m_timing.endAnswerMs, &answer) < 0)
        return kTextReadFailed;
    return m_hooks.takeRead ? m_hooks.takeRead() : kTextReadFailed;
}

int NetworkTransfer::PrepareFiles(CMachineData& image, const QString& folder, QString* why)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(kDataFileName);
    image.StampProgrammingTime();
    if (olvy::SaveError error; !image.SaveDataFile(path, &error)) {
        if (why)
            *why = error.text();
        QThread::msleep(50);
        QFile::remove(path);
        return 413;
    }
    if (!platform::isReadableRegularFile(path))
        return 207;
    return image.WriteJsonDataFile(folder) ? 0 : 413;
}

int NetworkTransfer::TakeFiles(CMachineData& image, const QString& folder, olvy::EightBitReading* stop)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(kDataFileName);
    // The folder was cleared before the radio was asked: an empty or missing file is one the
    // radio never delivered, not a damaged one.
    if (QFileInfo(path).size() == 0)
        return kTextNoDataFile;
    if (theUf.GetDataFileModelCode(path) == 0)
        return 211;
    // Both files are taken on a copy: the open image changes only when all of the read loaded.
    // The JSON file carries what the data file does not; the data file's load keeps those sections.
    auto work = std::make_unique<CMachineData>();
    *work = image;
    const bool mirrors = image.MirrorsProgramState();
    work->SetMirrorsProgramState(false);
    if (!work->ReadJsonDataFile(folder)) {
        if (stop)
            *stop = work->JsonReadingStop();
        return kTextJsonRefused;
    }
    if (!work->LoadDataFile(path, true))
        return 211;
    work->SetMirrorsProgramState(mirrors);
    image = *work;
    if (mirrors)
        image.Model().Restore();
    return 235;
}

bool NetworkTransfer::ClearFiles(const QString& folder)
{
    bool cleared = true;
    for (const QLatin1String name : {QLatin1String(kDataFileName), QLatin1String(JSON_DATA_FILE_NAME)}) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!QFile::remove(path) && QFileInfo::exists(path))
            cleared = false;
    }
    return cleared;
}
