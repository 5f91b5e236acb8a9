// The logged exchange of the radio test mode.
#include "core/station/testsession.h"

#include "core/link/linkcommands.h"
#include "core/link/linkframe.h"
#include "core/station/testcommands.h"

TestReply TestSession::ExchangeOnce(uint16_t command, const std::vector<uint8_t>& data)
{
    TestReply reply;
    if (!m_link)
        return reply;
    if (m_log)
        m_log(FormatSendLine(command, data.data(), uint16_t(data.size())));
    if (SendFrame(*m_link, command, uint16_t(data.size()), data.empty() ? nullptr : data.data()) != 0)
        return reply;
    uint16_t code = 0;
    uint16_t length = 0;
    const uint8_t* bytes = nullptr;
    if (ReceiveFrame(*m_link, &code, &length, &bytes) != 0)
        return reply;
    if (length && m_log)
        m_log(FormatReceiveLine(code, bytes, length));
    // The code and data are kept even when the reply is then judged a failure, so the caller can
    // still look at the status byte of a refused command.
    reply.command = code;
    if (bytes && length)
        reply.data.assign(bytes, bytes + length);
    // Success needs the reply code that belongs to this command and a first data byte of 0. A
    // reply without data counts as failed, and the emptiness test must come before data[0] is
    // read.
    reply.ok = code == LinkReplyCode(command) && !reply.data.empty() && reply.data[0] == 0;
    return reply;
}

TestReply TestSession::Exchange(uint16_t command, const std::vector<uint8_t>& data)
{
    TestReply reply = ExchangeOnce(command, data);
    if (!reply.ok && m_tuning) {
        // The flag is cleared first and TUNE_END goes through ExchangeOnce, so a second failure
        // cannot lead back here. The outcome of TUNE_END is dropped: the caller gets the reply of
        // the exchange that failed, with leftTuning set.
        m_tuning = false;
        reply.leftTuning = true;
        if (m_link)
            ExchangeOnce(LINK_CMD_TEST_TUNE_END, {1});
    }
    return reply;
}

// The block is written only when take accepts the reply; on either failure it keeps what it held.
TestSession::StartResult TestSession::ReadStartBlock(uint16_t command, StartBlockReader take,
                                                     std::vector<uint8_t>* block)
{
    const TestReply reply = Exchange(command, std::vector<uint8_t>{});
    if (!reply.ok)
        return StartResult::ExchangeFailed;
    auto taken = take(reply.data.data(), reply.data.size());
    if (!taken)
        return StartResult::BadLength;
    *block = std::move(*taken);
    return StartResult::Ok;
}

TestSession::StartResult TestSession::Start(std::vector<uint8_t>* tuningTable,
                                            std::vector<uint8_t>* toneBlock)
{
    if (!Exchange(LINK_CMD_TEST_ENTER, std::vector<uint8_t>{}).ok)
        return StartResult::ExchangeFailed;
    std::vector<uint8_t> table, block;
    StartResult result = ReadStartBlock(LINK_CMD_TEST_READ_TUNING, TakeTuningTable, &table);
    if (result == StartResult::Ok)
        result = ReadStartBlock(LINK_CMD_TEST_READ_TONES, TakeToneBlock, &block);
    // Both blocks are read into locals and handed over together, so a failed start never leaves
    // the caller with a new tuning table beside an old tone block.
    if (result != StartResult::Ok)
        return result;
    *tuningTable = std::move(table);
    *toneBlock = std::move(block);
    return StartResult::Ok;
}
