#pragma once
// The main frame over a repeater document made from text, English texts, and the tree clicked
// as a user does; the document's text for comparing before and after.

#include "core/model/modelcatalog.h"
#include "gui/frame/navtreeview.h"
#include "repeaterpagefixture.h"

#include <QTest>
#include <QTreeWidget>

// A model section naming the band lowMhz..highMhz, for a document whose band is not the program's.
inline QString RepeaterModelSection(int lowMhz, int highMhz)
{
    return QStringLiteral("[SECTION_MODEL]\ntype=2\nsubtype=0\nmodel=%1\nfreqno=0\nfreqmin=%2\nfreqmax=%3\n")
        .arg(RepeaterModelName())
        .arg(lowMhz * 1000000)
        .arg(highMhz * 1000000);
}

// Channel n of an unusual 64-channel document: values no list offers, a disabled group named.
inline QString UnusualRepeaterDocument()
{
    QString text = QStringLiteral("[SECTION_MODEL]\n[SECTION_CHN]\nactive_chn=3\n");
    for (int n = 0; n < kRepeaterChannelSlots; ++n)
        text +=
            QStringLiteral("[SECTION_CHN%1]\nchn_name=Ch %1\ntype=%2\nsend_freq=4300%3\nrecv_freq=420012345\n"
                           "pow_level=12\nband_width=5\ncc=9\nsql=7\ncss_type_tx=%4\nctcss_freq_tx=0\n"
                           "cdcss_code_tx=999\nctc_dcs_type_rx=%5\nrxcss_group_id=3\ntxcss_mode=2\n"
                           "digital_encrypt_key_id_1=77\ncwid_freq=850\ncwid_dot=9\ncwid_int=60\ncwid_opt=5\n"
                           "analog_encrypt_type=4\nn5tone_sys=12\n")
                .arg(n)
                .arg(n % 3 + 1)
                .arg(10000 + n, 5, 10, QChar(u'0'))
                .arg(n % 6)
                .arg(n % 3);
    return text;
}

class RepeaterPageFixture : public RepeaterFrameTest {
protected:
    void SetUp() override
    {
        RepeaterFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        createFrame();
        m_frame->SetQuestionForTests([](const QString&) { return true; });
        m_frame->show();
    }
    void openDocument(const QString& document, bool fill = false) { loadDocument(document, fill); }
    template <class Page> Page* pageOf(int code) const { return repeaterPage<Page>(code); }
    void clickTree(int code)
    {
        QTreeWidget* tree = m_frame->EditTree();
        QTreeWidgetItem* node = FindTreeItem(tree, code);
        ASSERT_NE(node, nullptr) << code;
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // The frame at 1280 x 800 in English and in Chinese, the page shown by show(), saved as
    // <language>-<name>.png in OLVY_PAGE_SHOTS; skipped without it.
    template <class Show> void shootBothLanguages(const QString& document, const char* name, Show show)
    {
        const bool shot = ForBothLanguages([&](const QString& dir, const QString& tag) {
            createFrame();
            m_frame->show();
            openDocument(document);
            m_frame->resize(1280, 800);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
            show();
            QCoreApplication::processEvents();
            const QString file = QStringLiteral("%1/%2-%3.png").arg(dir, tag, QLatin1String(name));
            EXPECT_TRUE(m_frame->grab().save(file)) << file.toStdString();
            m_frame.reset();
        });
        if (!shot)
            GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
    }
    // The key's text in the section; "<missing>" when it is not there.
    static QString value(const QString& section, const char* key)
    {
        QString text;
        if (IniGetValue(g_pRepeaterIni, section, QString::fromLatin1(key), &text, INI_TYPE_STRING) < 0)
            return QStringLiteral("<missing>");
        return text;
    }
};
