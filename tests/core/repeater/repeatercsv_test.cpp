/*
 * Drives the repeater's CSV exchange in both directions on the fixture's document. A test starts
 * from NewDocument, changes settings or channels through g_RepeaterData, exports to UTF-16 bytes,
 * edits the decoded text where it wants a special file, and imports it again. What the import did
 * is then read from its status, the reported line, the document text, g_RepeaterChannels and the
 * model globals. Two rules run through the tests: a refused file leaves the document as it was,
 * and an accepted one leaves alone what it does not carry.
 */
#include "core/base/codepage.h"
#include "core/exchange/csvtable.h"
#include "core/exchange/exchangetestutil.h"
#include "core/repeater/repeatercsv.h"
#include "repeaterfixture.h"
#include "utf16text.h"

namespace {

// Each call exports the document as it stands at that moment, so a test that needs an unedited
// baseline keeps the string before it changes anything.
QString CsvText()
{
    const QByteArray bytes = RepeaterCsvBytes();
    return Utf16FileText(bytes);
}

} // namespace

using RepeaterCsv = RepeaterDocumentTest;

TEST_F(RepeaterCsv, ExportHasTheFixedLinesAndOneRowPerChannel)
{
    NewDocument();
    const QByteArray bytes = RepeaterCsvBytes();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QStringList lines = CsvText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 14); // 13 lines and the empty rest after the last line end
    EXPECT_EQ(lines[0], "Model,RQT6210,400,470,1,3.37,");
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(lines[3], "COMMON_BEGIN,123456,0,4000,4000,4000,4000,4000,4000,COMMON_END");
    EXPECT_EQ(lines[6],
              "NET_BEGIN,0,192.168.1.100,255.255.255.0,192.168.1.1,2,192.168.1.180,10405,10405,NET_END");
    EXPECT_EQ(lines[8], "CHANNEL_BEGIN");
    // In a channel row a comma follows every value, the last one too, so 18 commas mean 18
    // columns; the row carries no end mark of its own.
    EXPECT_EQ(lines[10].count(u','), 18);
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("Channel 1,1,")));
    EXPECT_TRUE(lines[11].endsWith(QStringLiteral(",0,")));
    EXPECT_EQ(lines[12], "CHANNEL_END");
}

// A spreadsheet shows the file as a table: every header cell names the value under it, block by
// block (the block's title over its begin mark), and a file with the old headers still imports.
TEST_F(RepeaterCsv, EachHeaderStandsOverItsValue)
{
    NewDocument();
    g_RepeaterData.SetSerialNumber(QStringLiteral("SN-77"));
    // The six times differ so that two swapped columns cannot pass unnoticed.
    const int32_t hang[kRepeaterHangTimes] = {1001, 1002, 1003, 1004, 1005, 1006};
    g_RepeaterData.SetHangTimes(hang);
    REPEATER_CHANNEL_INFO c = *g_RepeaterData.GetChannel(1);
    c.ctc_dcs_type_rx = 1;
    c.rxcss_group_id = 5;
    c.txcss_mode = 1;
    g_RepeaterData.SetChannel(c, 1);
    const QStringList lines = CsvText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 14);
    const auto cells = [&lines](int line) {
        QStringList list = lines[line].split(u',');
        // The comma after the last value makes split return an empty last cell, which must go or
        // the count of headers would be one too high.
        if (list.last().isEmpty())
            list.removeLast();
        return list;
    };
    const struct {
        int header, values;
        std::vector<std::pair<const char*, const char*>> pairs; // header text, value under it
    } blocks[] = {
        {2,
         3,
         {{"General Settings", "COMMON_BEGIN"},
          {"Serial Number", "SN-77"},
          {"Work Mode", "0"},
          {"Group Hang Time", "1001"},
          {"Private Hang Time", "1002"},
          {"Emergency Hang Time", "1003"},
          {"Channel Hang Time", "1004"},
          {"Analog Hang Time", "1005"},
          {"Subscriber Inactivity Time", "1006"}}},
        {5,
         6,
         {{"Network Settings", "NET_BEGIN"},
          {"DHCP", "0"},
          {"Local IP", "192.168.1.100"},
          {"Subnet Mask", "255.255.255.0"},
          {"Gateway", "192.168.1.1"},
          {"Use as Server", "2"},
          {"Server IP", "192.168.1.180"},
          {"Server Port", "10405"},
          {"Local Port", "10405"}}},
        {9,
         11,
         {{"Channel Name", "Channel 2"},
          {"Channel Type", "2"},
          {"TX Frequency", "421375000"},
          {"RX Frequency", "411375000"},
          {"TX Power", "1"},
          {"Bandwidth", "0"},
          {"Color Code", "0"},
          {"TX Tone Type", "0"},
          {"TX CDCSS Code", "19"},
          {"TX CTCSS Frequency", "670"},
          {"RX Tone Type", "0"},
          {"RX CDCSS Code", "19"},
          {"RX CTCSS Frequency", "670"},
          {"RX Squelch Mode", "1"},
          {"CTCSS/DCS Groups", "5"},
          {"Slot 1 key", "0"},
          {"Slot 2 key", "0"},
          {"TX Tone Mode", "1"}}},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(lines[b.header].toStdString());
        const QStringList headers = cells(b.header);
        const QStringList values = cells(b.values);
        ASSERT_EQ(headers.size(), qsizetype(b.pairs.size()));
        // The block's end mark, where there is one, stands alone after the values.
        ASSERT_GE(values.size(), headers.size());
        for (qsizetype i = 0; i < headers.size(); ++i) {
            EXPECT_EQ(headers[i], QString::fromUtf8(b.pairs[size_t(i)].first));
            EXPECT_EQ(values[i], QString::fromUtf8(b.pairs[size_t(i)].second));
        }
    }

    const QByteArray exported = RepeaterCsvBytes();
    // The old headers do not line up with the values: the channel header stops at 13 names over 18
    // values, and the general one puts Work Mode seventh although its value is third. The import
    // must therefore take values by their place in the row and not by the header.
    QStringList old = lines;
    old[2] = QStringLiteral("General Settings,Software Version,Device ID,Language,Stand-alone,Networked,Work "
                            "Mode,Vocoder,Repeater Type,Group Hang Time,Private Hang Time,Emergency Hang "
                            "Time,Channel Hang Time,");
    old[9] =
        QStringLiteral("Channel Name,Channel Type,TX Frequency,RX Frequency,TX Power,Bandwidth,Color "
                       "Code,TX Tone Type,TX CDCSS Code,TX CTCSS Frequency,RX Tone Type,RX CDCSS Code,RX "
                       "CTCSS Frequency,");
    // The fresh document drops the serial number, hang times and tone fields set above, so an
    // equal export shows that they came back from the file.
    NewDocument();
    ASSERT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(old.join(QStringLiteral("\r\n")))),
              RepeaterCsvStatus::Imported);
    EXPECT_EQ(RepeaterCsvBytes(), exported);
}

// Limits are stored in hertz and printed in whole megahertz, padded with blanks to three places:
// 50000000 gives " 50" while 136000000 gives "136".
TEST_F(RepeaterCsv, ModelLineFormatsTheBand)
{
    struct Case {
        uint32_t minHz, maxHz;
        int freqNo;
        const char* line;
    } cases[] = {
        {136000000, 174000000, 0, "Model,RQT6210,136,174,0,3.37,"},
        {100000000, 800000000, 16, "Model,RQT6210,100,800,16,3.37,"},
        {50000000, 60000000, 3, "Model,RQT6210, 50, 60,3,3.37,"},
    };
    for (const Case& c : cases) {
        NewDocument();
        REPEATER_MODEL_INFO info;
        ASSERT_TRUE(g_RepeaterData.ReadModelInfo(&info, " "));
        info.freqmin = c.minHz;
        info.freqmax = c.maxHz;
        info.freqno = c.freqNo;
        g_RepeaterData.WriteModelInfo(&info);
        EXPECT_EQ(CsvText().section(QStringLiteral("\r\n"), 0, 0), c.line);
    }
}

TEST_F(RepeaterCsv, ExportImportExportIsByteIdenticalAndRestoresTheColumns)
{
    NewDocument();
    g_RepeaterData.AddChannel(3);
    g_RepeaterData.SetSerialNumber(QStringLiteral("SN-77"));
    g_RepeaterData.SetWorkMode(2);
    REPEATER_CHANNEL_INFO c = *g_RepeaterData.GetChannel(0);
    // sql and cwid_en have no column in the file, unlike cc. They are set so that the second half
    // can show them at 0 after the import into a fresh document.
    c.sql = 5;
    c.cwid_en = 1;
    c.cc = 7;
    g_RepeaterData.SetChannel(c, 0);
    const QByteArray first = RepeaterCsvBytes();

    // The fresh document has two channels and the file three rows, so the import has to add a
    // slot.
    NewDocument();
    ASSERT_EQ(ImportRepeaterCsvBytes(first), RepeaterCsvStatus::Imported);
    EXPECT_EQ(RepeaterCsvBytes(), first);
    QString serial;
    g_RepeaterData.GetSerialNumber(&serial);
    EXPECT_EQ(serial, "SN-77");
    EXPECT_EQ(g_RepeaterData.GetWorkMode(), 2);
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 3);
    EXPECT_EQ(g_RepeaterChannels[0].cc, 7);
    EXPECT_EQ(g_RepeaterChannels[0].sql, 0); // not carried by the file: the new slot's value
    EXPECT_EQ(g_RepeaterChannels[0].cwid_en, 0);
}

// Fields the file does not carry keep the values of the channel already at that number, and a
// stored model name of the same model stays.
TEST_F(RepeaterCsv, ExportThenImportKeepsWhatTheFileDoesNotCarry)
{
    NewDocument();
    // AddChannel returns the index of the new slot; with two channels present that is 2.
    ASSERT_EQ(g_RepeaterData.AddChannel(2), 2);
    REPEATER_CHANNEL_INFO analog = *g_RepeaterData.GetChannel(2);
    analog.sql = 1;
    analog.analog_type = 2;
    analog.n5tone_sys = 3;
    g_RepeaterData.SetChannel(analog, 2);
    REPEATER_CHANNEL_INFO digital = *g_RepeaterData.GetChannel(0);
    digital.digital_encrypt_type = 1;
    digital.digital_encrypt_key_id = 1;
    g_RepeaterData.SetChannel(digital, 0);
    const QString stored = QStringLiteral("TOVELA_REPEATER");
    // A stored name of the same model has to survive the import; an overwritten one would also
    // show as a change in the text comparison below.
    IniSetValue(g_pRepeaterIni, u"SECTION_MODEL", u"model", &stored, INI_TYPE_STRING);
    const QString before = DocumentText(); // without a work mode: the file's 0 adds none

    ASSERT_EQ(ImportRepeaterCsvBytes(RepeaterCsvBytes()), RepeaterCsvStatus::Imported);
    EXPECT_EQ(g_RepeaterChannels[2].sql, 1);
    EXPECT_EQ(g_RepeaterChannels[2].analog_type, 2);
    EXPECT_EQ(g_RepeaterChannels[2].n5tone_sys, 3);
    EXPECT_EQ(g_RepeaterChannels[0].digital_encrypt_type, 1);
    EXPECT_EQ(g_RepeaterChannels[0].digital_encrypt_key_id, 1);
    EXPECT_EQ(Value("SECTION_MODEL", "model"), "TOVELA_REPEATER");
    EXPECT_EQ(Value("SECTION_COMMON", "workmode"), "<missing>");
    // Importing the document's own export is a no-op down to the text: no key is added, changed or
    // reordered.
    EXPECT_EQ(DocumentText(), before);
    // A stored work mode takes the file's, the default included.
    g_RepeaterData.SetWorkMode(3);
    // With 3 stored the export carries 3, which is turned into 0 here. The key exists this time,
    // so the 0 is written, whereas above a file's 0 left the missing key missing.
    QString zero =
        CsvText().replace(QStringLiteral("COMMON_BEGIN,123456,3,"), QStringLiteral("COMMON_BEGIN,123456,0,"));
    ASSERT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(zero)), RepeaterCsvStatus::Imported);
    EXPECT_EQ(Value("SECTION_COMMON", "workmode"), "0");
}

// A channel row of 13 to 17 values (a file of an older program) sets the columns it carries;
// the channel keeps the rest.
TEST_F(RepeaterCsv, AShortChannelRowKeepsTheColumnsItDoesNotCarry)
{
    NewDocument();
    // The digital channel stores the key ids, the analogue one the rest of columns 13 to 17.
    auto setTail = [](uint8_t v) {
        for (int n : {0, 1}) {
            REPEATER_CHANNEL_INFO c = *g_RepeaterData.GetChannel(n);
            c.ctc_dcs_type_rx = c.rxcss_group_id = c.digital_encrypt_key_id_1 = c.digital_encrypt_key_id_2 =
                c.txcss_mode = v;
            g_RepeaterData.SetChannel(c, n);
        }
    };
    // 1 marks what the file holds and 2, set again before each import, what the document holds, so
    // a column's value afterwards tells where it came from.
    setTail(1);
    const QString file = CsvText();
    const QStringList rows = {file.section(QStringLiteral("\r\n"), 10, 10),
                              file.section(QStringLiteral("\r\n"), 11, 11)};
    ASSERT_EQ(rows[1].count(u','), 18);
    for (int carried = 13; carried <= 17; ++carried) {
        SCOPED_TRACE(carried);
        setTail(2);
        // Each row is cut to its first carried cells and given back its closing comma. With
        // carried = 15, columns 13 and 14 arrive as 1 from the file and columns 15 to 17 stay at
        // 2.
        QString text = file;
        for (const QString& row : rows)
            text.replace(row, row.section(u',', 0, carried - 1) + u',');
        ASSERT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(text)), RepeaterCsvStatus::Imported);
        const REPEATER_CHANNEL_INFO &digital = g_RepeaterChannels[0], &analog = g_RepeaterChannels[1];
        const int tail[] = {analog.ctc_dcs_type_rx, analog.rxcss_group_id, digital.digital_encrypt_key_id_1,
                            digital.digital_encrypt_key_id_2, analog.txcss_mode};
        for (int column = 13; column <= 17; ++column)
            EXPECT_EQ(tail[column - 13], column < carried ? 1 : 2) << "column " << column;
    }
}

// A file of another band changes the document's band and the program's model state whole; a
// band number that does not name the file's limits is refused.
TEST_F(RepeaterCsv, AnotherBandIsTakenWholeOrRefused)
{
    NewDocument();
    const QString good = CsvText();
    // The channels move with the band: they must lie in the band the file names.
    QStringList vhfLines = QString(good)
                               .replace(QStringLiteral(",400,470,1,"), QStringLiteral(",136,174,0,"))
                               .split(QStringLiteral("\r\n"));
    // Cells 2 and 3 are the transmit and receive frequency in hertz; 150000000 lies between the
    // new limits of 136 and 174 MHz.
    for (int line : {10, 11}) {
        QStringList cells = vhfLines[line].split(u',');
        cells[2] = cells[3] = QStringLiteral("150000000");
        vhfLines[line] = cells.join(u',');
    }
    const QString vhf = vhfLines.join(QStringLiteral("\r\n"));
    ASSERT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(vhf)), RepeaterCsvStatus::Imported);
    EXPECT_EQ(Value("SECTION_MODEL", "freqno"), "0");
    EXPECT_EQ(Value("SECTION_MODEL", "freqmin"), "136000000");
    EXPECT_EQ(g_nFreqNo, 0);
    EXPECT_EQ(g_dMinRxFreq, 136);
    EXPECT_EQ(g_dMaxRxFreq, 174);
    EXPECT_EQ(g_nRadioKind, 2);
    EXPECT_EQ(g_strModelName, "RQT6210");

    // The limits and the number in these lines do not belong together: 136 to 174 goes with 0 and
    // 400 to 470 with 1, while 400 to 520 does not go with 1, nor 136 to 174 with 77.
    for (const char* line : {",136,174,1,", ",400,470,0,", ",400,520,1,", ",136,174,77,"}) {
        SCOPED_TRACE(line);
        NewDocument();
        g_nFreqNo = 1;
        const QString before = DocumentText();
        int badLine = 0;
        const QString text = QString(good).replace(QStringLiteral(",400,470,1,"), QString::fromLatin1(line));
        EXPECT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(text), &badLine), RepeaterCsvStatus::OtherBand);
        EXPECT_EQ(badLine, 1);
        EXPECT_EQ(DocumentText(), before);
        EXPECT_EQ(g_nFreqNo, 1);
    }
    EXPECT_TRUE(RepeaterCsvStatusMessage(RepeaterCsvStatus::OtherBand, 1).startsWith(u"Line 1 "));
}

// A number its field cannot hold is refused, naming its line; nothing changes.
TEST_F(RepeaterCsv, NumbersTheirFieldsCannotHoldAreRefusedByLine)
{
    NewDocument();
    const QString good = CsvText();
    const QStringList lines = good.split(QStringLiteral("\r\n"));
    // line and column count from 0, so withCell(0, ...) pairs with an expected line of 1. Each
    // call edits a copy, so a case built with it has one altered cell.
    auto withCell = [&](int line, int column, const QString& value) {
        QStringList copy = lines;
        QStringList cells = copy[line].split(u',');
        cells[column] = value;
        copy[line] = cells.join(u',');
        return copy.join(QStringLiteral("\r\n"));
    };
    // 256 and 65536 are one past what a byte and 16 bits hold. A limit of 5000 MHz is 5000000000
    // Hz, above the 4294967295 that fits in 32 bits, so the range that counts is that of the hertz
    // value.
    struct Case {
        const char* what;
        QString text;
        int line;
    } cases[] = {
        {"model line of negative and huge limits",
         QString(good).replace(QStringLiteral(",400,470,1,"), QStringLiteral(",-5,99999,77,")), 1},
        {"upper limit beyond 32 bits", withCell(0, 3, QStringLiteral("5000")), 1},
        {"work mode beyond 32 bits", withCell(3, 2, QStringLiteral("99999999999")), 4},
        {"negative port", withCell(6, 7, QStringLiteral("-1")), 7},
        {"transmit frequency beyond 32 bits", withCell(10, 2, QStringLiteral("99999999999")), 11},
        {"receive frequency negative", withCell(11, 3, QStringLiteral("-400000000")), 12},
        {"power level beyond a byte", withCell(10, 4, QStringLiteral("256")), 11},
        {"CDCSS code beyond 16 bits", withCell(11, 8, QStringLiteral("65536")), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument();
        const QString before = DocumentText();
        int badLine = 0;
        // The first case also names a band number with the wrong limits, yet gives BadValue: the
        // numbers are checked before the band.
        EXPECT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(c.text), &badLine), RepeaterCsvStatus::BadValue);
        EXPECT_EQ(badLine, c.line);
        EXPECT_EQ(DocumentText(), before);
    }
    EXPECT_EQ(RepeaterCsvStatusMessage(RepeaterCsvStatus::BadValue, 12).left(8), "Line 12 ");
    // The largest values their fields hold are taken.
    NewDocument();
    ASSERT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(withCell(11, 8, QStringLiteral("65535")))),
              RepeaterCsvStatus::Imported);
    EXPECT_EQ(g_RepeaterChannels[1].cdcss_code_tx, 65535u);
}

// A frequency the channel page would hold to the band is refused, naming its line: the band the
// file leaves the document in, both edges included.
TEST_F(RepeaterCsv, FrequenciesOutsideTheBandAreRefusedByLine)
{
    NewDocument();
    const QStringList lines = CsvText().split(QStringLiteral("\r\n"));
    // Takes (line, column, text) changes, counted from 0, and applies them all to one copy,
    // because moving the band and the frequencies together takes several cells in different lines.
    auto with = [&](std::initializer_list<std::tuple<int, int, const char*>> changes) {
        QStringList copy = lines;
        for (const auto& [line, column, value] : changes) {
            QStringList cells = copy[line].split(u',');
            cells[column] = QString::fromLatin1(value);
            copy[line] = cells.join(u',');
        }
        return copy.join(QStringLiteral("\r\n"));
    };
    struct Case {
        const char* what;
        QString text;
        int line; // 0: imported
    } cases[] = {
        {"transmit below", with({{10, 2, "100000000"}}), 11},
        {"receive above", with({{11, 3, "999000000"}}), 12},
        {"both", with({{10, 2, "100000000"}, {10, 3, "999000000"}}), 11},
        {"a hertz below the edge", with({{11, 2, "399999999"}}), 12},
        {"a hertz above the edge", with({{10, 3, "470000001"}}), 11},
        {"zero", with({{10, 2, "0"}}), 11},
        {"the file's band, not the document's",
         with({{0, 2, "136"}, {0, 3, "174"}, {0, 4, "0"}, {10, 2, "150000000"}, {10, 3, "150000000"}}), 12},
        {"at the edges", with({{10, 2, "400000000"}, {10, 3, "470000000"}, {11, 2, "470000000"}}), 0},
        {"at the edges of the file's band",
         with({{0, 2, "136"},
               {0, 3, "174"},
               {0, 4, "0"},
               {10, 2, "136000000"},
               {10, 3, "174000000"},
               {11, 2, "174000000"},
               {11, 3, "136000000"}}),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument();
        g_nFreqNo = 1;
        const QString before = DocumentText();
        int badLine = 0;
        const RepeaterCsvStatus status = ImportRepeaterCsvBytes(Utf16FileBytes(c.text), &badLine);
        if (c.line == 0) {
            EXPECT_EQ(status, RepeaterCsvStatus::Imported);
            continue;
        }
        EXPECT_EQ(status, RepeaterCsvStatus::OutsideBand);
        EXPECT_EQ(badLine, c.line);
        EXPECT_EQ(DocumentText(), before);
        EXPECT_EQ(g_nFreqNo, 1);
    }
    const QString message = RepeaterCsvStatusMessage(RepeaterCsvStatus::OutsideBand, 11);
    EXPECT_TRUE(message.startsWith(u"Line 11 ")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"band"));
}

TEST_F(RepeaterCsv, SeparatorsInANameAreExportedAsBlanks)
{
    NewDocument();
    // A comma or a line end inside a name would split the row. Comma, CR and LF each become one
    // blank, which gives three blanks between the words; the import cannot undo this, so the name
    // comes back with them.
    g_RepeaterData.RenameChannel(0, QStringLiteral("North,\r\nHill"));
    const QByteArray bytes = RepeaterCsvBytes();
    EXPECT_TRUE(CsvText().contains(QStringLiteral("\r\nNorth   Hill,1,")));
    NewDocument();
    ASSERT_EQ(ImportRepeaterCsvBytes(bytes), RepeaterCsvStatus::Imported);
    EXPECT_EQ(g_RepeaterChannels[0].Name(), "North   Hill");
}

TEST_F(RepeaterCsv, FewerRowsKeepTheLaterChannelsAndHangTimesObeyTheLimit)
{
    NewDocument();
    // Taken while the document has two channels, before three more are added, so the file covers
    // slots 0 and 1 of five.
    const QByteArray twoRows = RepeaterCsvBytes();
    for (int i = 0; i < 3; ++i)
        g_RepeaterData.AddChannel(1);
    g_RepeaterData.RenameChannel(1, QStringLiteral("Keep me?"));
    g_RepeaterData.RenameChannel(3, QStringLiteral("Fourth"));
    QString text = Utf16FileText(twoRows);
    // The last of the six hang times is the one stored as sit. 20000 is over the limit, and the
    // import neither fails nor writes it: the key keeps 4000.
    text.replace(QStringLiteral("4000,4000,COMMON_END"), QStringLiteral("4000,20000,COMMON_END"));
    ASSERT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(text)), RepeaterCsvStatus::Imported);
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 5);
    EXPECT_EQ(g_RepeaterChannels[1].Name(), "Channel 2");
    EXPECT_EQ(g_RepeaterChannels[3].Name(), "Fourth");
    EXPECT_EQ(Value("SECTION_COMMON", "sit"), "4000");
}

TEST_F(RepeaterCsv, AFaultyFileChangesNothing)
{
    NewDocument();
    const QString good = CsvText();
    // The short row breaks channel 2's line after three values, fewer than the 13 of the shortest
    // row accepted above, and the bad address ends in 1000, which no IPv4 octet can hold. A block
    // whose begin mark is misspelt counts as missing.
    struct Case {
        const char* what;
        QString text;
        RepeaterCsvStatus status;
    } cases[] = {
        {"other model", QString(good).replace(QStringLiteral(",RQT6210,"), QStringLiteral(",QM48,")),
         RepeaterCsvStatus::OtherModel},
        {"no channel block", good.left(good.indexOf(QStringLiteral("CHANNEL_BEGIN"))),
         RepeaterCsvStatus::BadContent},
        {"no net block", QString(good).replace(QStringLiteral("NET_BEGIN"), QStringLiteral("XET_BEGIN")),
         RepeaterCsvStatus::BadContent},
        {"short common block",
         QString(good).replace(QStringLiteral("4000,4000,COMMON_END"), QStringLiteral("COMMON_END")),
         RepeaterCsvStatus::BadContent},
        {"bad address",
         QString(good).replace(QStringLiteral("192.168.1.100"), QStringLiteral("192.168.1.1000")),
         RepeaterCsvStatus::BadContent},
        {"kind 4", QString(good).replace(QStringLiteral("Channel 1,1,"), QStringLiteral("Channel 1,4,")),
         RepeaterCsvStatus::BadContent},
        {"short row",
         QString(good).replace(QStringLiteral("Channel 2,2,"), QStringLiteral("Channel 2,2,1,\r\nx,")),
         RepeaterCsvStatus::BadContent},
        {"empty", QString(), RepeaterCsvStatus::BadContent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument();
        // The serial number differs from the one in the file, so a common block imported before
        // the fault was found would show in the text.
        g_RepeaterData.SetSerialNumber(QStringLiteral("before"));
        const QString before = DocumentText();
        EXPECT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(c.text)), c.status);
        EXPECT_EQ(DocumentText(), before);
    }
    EXPECT_EQ(ImportRepeaterCsv(m_dir.filePath(QStringLiteral("missing.csv"))),
              RepeaterCsvStatus::Unreadable);
    EXPECT_NE(RepeaterCsvStatusText(RepeaterCsvStatus::BadContent), 0);
}

TEST_F(RepeaterCsv, TheStoredModelNameIsAccepted)
{
    NewDocument();
    // The other name is accepted for the same model, but the document goes on reading as RQT6210:
    // the name from the file is not taken into the model record.
    QString text = CsvText().replace(QStringLiteral(",RQT6210,"), QStringLiteral(",TOVELA_REPEATER,"));
    EXPECT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(text)), RepeaterCsvStatus::Imported);
    REPEATER_MODEL_INFO info;
    ASSERT_TRUE(g_RepeaterData.ReadModelInfo(&info, " "));
    EXPECT_EQ(QString::fromUtf16(info.model), "RQT6210");
}

// A block given twice, or a channel's name given twice (by two rows, or by a row and a channel the
// import keeps), would be taken or made without a word: refused naming the lines, nothing changed.
TEST_F(RepeaterCsv, ABlockOrAChannelNameGivenTwiceIsRefusedNamingTheLines)
{
    NewDocument();
    const QString good = CsvText();
    const QStringList lines = good.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 14);
    const auto inserted = [&](int at, const QString& line) {
        QStringList with = lines;
        with.insert(at, line);
        return with.join(QStringLiteral("\r\n"));
    };
    const struct Case {
        const char* what;
        QString text;
        int line;
        RepeaterCsvRepeat repeat;
        int channels = 2; // in the document before
    } cases[] = {
        {"a second network block",
         inserted(7, QString(lines[6]).replace(QStringLiteral("192.168.1.100"), QStringLiteral("10.0.0.9"))),
         8,
         {QStringLiteral("NET_BEGIN"), false, 7, 0}},
        {"a network block after the channels",
         inserted(13, lines[6]),
         14,
         {QStringLiteral("NET_BEGIN"), false, 7, 0}},
        {"a second common block", inserted(4, lines[3]), 5, {QStringLiteral("COMMON_BEGIN"), false, 4, 0}},
        {"a second channel block",
         good + QStringLiteral("CHANNEL_BEGIN\r\n") + lines[10] + QStringLiteral("\r\nCHANNEL_END\r\n"),
         14,
         {QStringLiteral("CHANNEL_BEGIN"), false, 9, 0}},
        {"a channel row given twice",
         inserted(12, lines[11]),
         13,
         {QStringLiteral("Channel 2"), true, 12, 0}},
        {"a channel named as another",
         QString(good).replace(QStringLiteral("Channel 2,2,"), QStringLiteral("Channel 1,2,")),
         12,
         {QStringLiteral("Channel 1"), true, 11, 0}},
        {"a channel named as one the import keeps",
         QString(good).replace(QStringLiteral("Channel 2,2,"), QStringLiteral("Channel 3,2,")),
         12,
         {QStringLiteral("Channel 3"), true, 0, 3},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument();
        while (g_RepeaterData.GetChannelCount() < c.channels)
            g_RepeaterData.AddChannel(1);
        const QString before = DocumentText();
        int line = 0;
        RepeaterCsvRepeat repeat;
        // Even a block whose values equal the first one's is refused, as in the second case, so
        // the import does not weigh whether the repeat would matter.
        EXPECT_EQ(ImportRepeaterCsvBytes(Utf16FileBytes(c.text), &line, &repeat),
                  RepeaterCsvStatus::Repeated);
        EXPECT_EQ(std::tuple(line, repeat.given.toStdString(), repeat.channel, repeat.firstLine,
                             repeat.keptChannel),
                  std::tuple(c.line, c.repeat.given.toStdString(), c.repeat.channel, c.repeat.firstLine,
                             c.repeat.keptChannel));
        EXPECT_EQ(DocumentText(), before);
    }
    // The wording has three forms: a repeated block, a name in two lines of the file, and a name
    // in one line that a kept channel also has. The last has firstLine 0 and names the channel
    // instead of a second line.
    EXPECT_EQ(
        RepeaterCsvStatusMessage(RepeaterCsvStatus::Repeated, 8, {QStringLiteral("NET_BEGIN"), false, 7, 0}),
        "Lines 7 and 8 of the file both begin a NET_BEGIN block: the import would take one of them and "
        "pass over the other without a word. Remove one of them, then import the file again. Nothing "
        "was imported.");
    EXPECT_EQ(
        RepeaterCsvStatusMessage(RepeaterCsvStatus::Repeated, 12, {QStringLiteral("Channel 1"), true, 11, 0}),
        "Lines 11 and 12 of the file both give a channel the name \"Channel 1\", and the channel list "
        "holds each name once. Rename one of them, then import the file again. Nothing was imported.");
    EXPECT_EQ(
        RepeaterCsvStatusMessage(RepeaterCsvStatus::Repeated, 12, {QStringLiteral("Channel 3"), true, 0, 3}),
        "Line 12 of the file gives a channel the name \"Channel 3\", which channel 3 of the configuration "
        "also has and keeps (the file holds fewer channels than the configuration), and the channel "
        "list holds each name once. Rename it in the file, then import the file again. Nothing was "
        "imported.");
}

namespace {

// Puts a name straight into a channel's UTF-16 array. The array is zeroed first so that no tail of
// a longer old name remains, and the name must be shorter than the array, because ChannelName
// reads up to the first zero.
void NameChannel(int slot, const QString& name)
{
    REPEATER_CHANNEL_INFO c = *g_RepeaterData.GetChannel(slot);
    std::fill(std::begin(c.chn_name), std::end(c.chn_name), u'\0');
    std::copy(name.utf16(), name.utf16() + name.size(), c.chn_name);
    g_RepeaterData.SetChannel(c, slot);
}

QString ChannelName(int slot)
{
    return QString::fromUtf16(g_RepeaterData.GetChannel(slot)->chn_name);
}

} // namespace

// An export saved again by a spreadsheet or an editor as 8-bit text imports as the export does.
TEST_F(RepeaterCsv, AnExportSavedAsGbkOrUtf8ImportsAsTheExport)
{
    NewDocument();
    NameChannel(0, QStringLiteral("台站"));
    NameChannel(1, QStringLiteral("中继台"));
    const QByteArray exported = RepeaterCsvBytes();
    const QString text = Utf16FileText(exported);
    const struct {
        const char* form;
        QByteArray bytes;
    } cases[] = {
        {"GBK", olvy::unicodeToGbk(text)},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 with a mark", exported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        NewDocument();
        // No hint about the encoding is passed, so the import has to tell the forms apart by their
        // bytes.
        ASSERT_EQ(ImportRepeaterCsvBytes(c.bytes), RepeaterCsvStatus::Imported);
        EXPECT_EQ(ChannelName(0), QStringLiteral("台站"));
        EXPECT_EQ(ChannelName(1), QStringLiteral("中继台"));
        EXPECT_EQ(RepeaterCsvBytes(), exported);
    }
}

TEST_F(RepeaterCsv, EightBitTextReadsByTheOneRuleOrIsRefusedNamingTheForms)
{
    NewDocument();
    const QString good = CsvText();
    // The document is not renewed between the cases, so this one text serves every refusal below;
    // the import that succeeds therefore comes last.
    const QString before = DocumentText();

    // Latin-1: no UTF-8, no GBK; named as the code page it reads in.
    int line = 0;
    TableTextRead read;
    // In Latin-1 é is the byte E9, here followed by a comma, 2C. UTF-8 would need a continuation
    // byte from 80 to BF there, and a GBK second byte starts at 40, so both readings fail.
    const QByteArray latin1 =
        QString(good).replace(QStringLiteral("Channel 2,"), QStringLiteral("Café,")).toLatin1();
    // The Gbk answer settles a tie between two possible readings; it does not force through text
    // that is not valid GBK.
    EXPECT_EQ(ImportRepeaterCsvBytes(latin1, &line, nullptr, EightBitTie::Gbk, &read),
              RepeaterCsvStatus::NotText);
    EXPECT_EQ(line, 12);
    EXPECT_EQ(DocumentText(), before);
    // The refusal quotes the line with the unreadable byte as U+FFFD, then again as the suggested
    // code page reads it.
    const QString refusal = TableTextRefusal(read, QStringLiteral("rep.csv"));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("rep.csv was not read: line 12 (\"Caf\uFFFD,2,")))
        << refusal.toStdString();
    EXPECT_TRUE(
        refusal.endsWith(QStringLiteral("\") reads neither as UTF-8 nor as GBK text. Save the file as "
                                        "Unicode text (UTF-16 with a byte-order mark), as UTF-8 or as "
                                        "GBK, and try again. It may be in another encoding, such as "
                                        "CP1252, where it reads \"Café,2,421375000,411375000,1,0,0,0,19,670,"
                                        "0,19,670,0,0,0,0,0,\".")))
        << refusal.toStdString();

    // Big5, GBK throughout but hanzi nobody typed: refused, saying how it reads as Big5.
    QByteArray big5 = good.toLatin1();
    // The second bytes 69 and 50 lie in GBK's range too, so checking that the pairs are well
    // formed is not enough; the import must also judge how likely the resulting characters are.
    big5.replace("Channel 2,", "\xb1\x69\xc4\x50,");
    EXPECT_EQ(ImportRepeaterCsvBytes(big5, &line, nullptr, EightBitTie::Gbk, &read),
              RepeaterCsvStatus::NotText);
    EXPECT_EQ(line, 12);
    EXPECT_EQ(DocumentText(), before);
    const QString big5Refusal = TableTextRefusal(read, QStringLiteral("rep.csv"));
    EXPECT_TRUE(big5Refusal.contains(
                    QStringLiteral(" It may be in another encoding, such as Big5, where it reads \"")) &&
                big5Refusal.contains(QStringLiteral("\u5f35\u9d6c,2,")))
        << big5Refusal.toStdString();

    // Cyrillic in UTF-8 reads as common hanzi in GBK: asked, and nothing changes until the answer.
    const auto withName = [&](const QString& name) {
        return QString(good).replace(QStringLiteral("Channel 2,"), name + u',').toUtf8();
    };
    // TieName gets the builder rather than a plain string, and the name it returns must make the
    // whole file a tie, or the Ask import below would not stop at AskReading.
    const QString name = TieName(withName);
    const QByteArray tie = withName(name);
    EXPECT_EQ(ImportRepeaterCsvBytes(tie, &line, nullptr, EightBitTie::Ask, &read),
              RepeaterCsvStatus::AskReading);
    EXPECT_EQ(read.reading.line, 12);
    EXPECT_EQ(DocumentText(), before);
    // The caller repeats the import with the same bytes and the chosen reading, and the name then
    // arrives as it was written.
    ASSERT_EQ(ImportRepeaterCsvBytes(tie, &line, nullptr, EightBitTie::Utf8, &read),
              RepeaterCsvStatus::Imported);
    EXPECT_EQ(ChannelName(1), name);
}
