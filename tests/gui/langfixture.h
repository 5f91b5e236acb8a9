#pragma once
// A start directory with a small language file of our own or the shipped one, English texts.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "defaultimage.h"
#include "gui/app/ufui.h"

#include "testpaths.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

class LangFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        ASSERT_TRUE(m_dir.isValid());
        g_strStartDir = m_dir.path();
        g_nLangBase = 200000;
    }
    void TearDown() override { resetProgramState(); }

    // The texts as the shipped file holds them: UTF-16LE with byte-order mark, CR LF.
    void writeTexts(const std::map<int, QString>& texts)
    {
        QString ini = QStringLiteral("[language]\r\n");
        for (const auto& [number, text] : texts)
            ini += QString::number(number + 200000) + u'=' + text + QStringLiteral("\r\n");
        QByteArray bytes("\xFF\xFE", 2);
        for (QChar c : ini) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        QFile file(m_dir.filePath(QStringLiteral("language(405).sys")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

// The shipped language texts in the start directory; messages collected instead of shown.
class ShippedTextsFixture : public LangFixture {
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::copy(TestResDir() + QStringLiteral("/language(405).sys"),
                                m_dir.filePath(QStringLiteral("language(405).sys"))));
        theUi.SetMessageSink([this](const QString& text) { m_messages << text; });
    }
    void TearDown() override
    {
        theUi.SetMessageSink(nullptr);
        g_pMachineData = nullptr;
        LangFixture::TearDown();
    }

    void useImage(const char* model, int subType, int signalSystem, double minFreq, double maxFreq)
    {
        UseDefaultImage(m_image, model, subType, signalSystem, minFreq, maxFreq);
    }

    QStringList m_messages;
    std::unique_ptr<CMachineData> m_image;
};

// Each text number given, looked up in the shipped files in both languages.
inline void ExpectTextsShipped(const std::set<int>& numbers)
{
    resetProgramState();
    g_strStartDir = TestResDir();
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        for (int number : numbers)
            EXPECT_FALSE(theUf.LoadLangString(number).isEmpty())
                << "text " << number << " (base " << base << ")";
    }
}
