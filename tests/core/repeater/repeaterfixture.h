#pragma once
// A repeater document test: the shipped English texts, a 400-470 MHz repeater, and a document
// made from text.

#include "../../gui/testprint.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/repeater/repeaterdata.h"
#include "testfiles.h"
#include "testpaths.h"

#include <QDir>
#include <gtest/gtest.h>

class RepeaterDocumentTest : public StartDirTest {
protected:
    void SetUp() override
    {
        StartDirTest::SetUp();
        m_savedCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(TestResDir()));
        // Numbered texts and the shipped SNMP access block are found in the program's folder.
        g_strStartDir = TestResDir();
        SetDefaultLangList();
        ASSERT_TRUE(LoadLangFile(1));
        g_nLangBase = 200000;
        g_nRadioKind = 2;
        g_nFreqNo = 1;
        g_strModelName = QStringLiteral("RQT6210");
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
    }
    void TearDown() override
    {
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = nullptr;
        FreeLangDocuments();
        QDir::setCurrent(m_savedCwd);
        StartDirTest::TearDown();
    }
    // The document of this text, its defaults filled when asked.
    static void Load(const QString& text, bool fill = false)
    {
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = IniLoadText(QStringLiteral("site.ini"), text);
        if (fill)
            g_RepeaterData.FillDefaults();
        else
            g_RepeaterData.ReadAllChannels();
    }
    // A new document as the model dialog makes it.
    static void NewDocument()
    {
        Load(QString(), true);
        REPEATER_MODEL_INFO info;
        info.type = 2;
        info.freqno = 1;
        info.freqmin = 400000000;
        info.freqmax = 470000000;
        std::copy_n(u"RQT6210", 7, info.model);
        g_RepeaterData.WriteModelInfo(&info);
    }
    static QString Value(const QString& section, const QString& key)
    {
        QString value;
        if (IniGetValue(g_pRepeaterIni, section, key, &value, INI_TYPE_STRING) < 0)
            return QStringLiteral("<missing>");
        return value;
    }
    static QString DocumentText()
    {
        const int length = IniGetTextLength(g_pRepeaterIni);
        std::vector<char16_t> buffer(size_t(length) + 1);
        IniWriteText(g_pRepeaterIni, buffer.data(), length + 1);
        return QString::fromUtf16(buffer.data(), length);
    }

    QString m_savedCwd;
};
