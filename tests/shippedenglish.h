#pragma once
// The shipped texts in English, for tests of what is said; the start folder and language are put
// back after each test.
#include "core/config/globals.h"
#include "testpaths.h"

#include <gtest/gtest.h>

class ShippedEnglishTexts : public testing::Test {
protected:
    void SetUp() override
    {
        g_strStartDir = TestResDir();
        g_nLangBase = 200000;
    }
    void TearDown() override
    {
        g_strStartDir = m_startDir;
        g_nLangBase = m_langBase;
    }

private:
    QString m_startDir = g_strStartDir;
    int m_langBase = g_nLangBase;
};
