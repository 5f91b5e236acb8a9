#include "modeltestutil.h"

#include <gtest/gtest.h>

#include "core/app/globals.h"
#include "core/base/clock.h"
#include "core/model/modelgroups.h"
#include "core/model/modelstate.h"

void SetModelState(const QString& model, uint8_t subType)
{
    resetProgramState();
    ModelState::Chosen(model, subType, 1, 400.5, 470).Restore();
    g_nLangBase = 200000;
    olvy::setClockForTests([] { return QDateTime(QDate(2024, 3, 9), QTime(7, 8, 9)); });
}

std::unique_ptr<CMachineData> DefaultImage(const QString& model, uint8_t subType)
{
    SetModelState(model, subType);
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    return image;
}

QByteArray SavedBytes(CMachineData& image)
{
    QByteArray bytes;
    EXPECT_TRUE(image.SaveDataBytes(bytes));
    return bytes;
}

QByteArray BuildFile(const std::function<void(CMachineData& writer, uint32_t root)>& addNodes)
{
    auto writer = std::make_unique<CMachineData>();
    writer->InitRadioInfo();
    RecFile file;
    writer->m_pFile = &file;
    const uint32_t root = RecFileAppendNode(&file, 0, 0, 0, 4, 35);
    EXPECT_TRUE(writer->WriteRadioInfo(root));
    if (addNodes)
        addNodes(*writer, root);
    writer->m_pFile = nullptr;
    return file.bytes;
}

void PutText16(QByteArray& bytes, int at, const char16_t* text)
{
    for (int i = 0;; ++i) {
        bytes[at + 2 * i] = char(text[i] & 0xFF);
        bytes[at + 2 * i + 1] = char(text[i] >> 8);
        if (!text[i])
            break;
    }
}

std::unique_ptr<CMachineData> CopyOf(const CMachineData& image)
{
    auto copy = std::make_unique<CMachineData>();
    *copy = image;
    return copy;
}

bool SameRecords(const CMachineData& a, const CMachineData& b)
{
    return static_cast<const CMachineTables&>(a) == static_cast<const CMachineTables&>(b);
}
