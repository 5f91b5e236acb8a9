#include "core/model/datafilecheck.h"

#include "core/base/codepage.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/recfile.h"
#include "platform/regularfile.h"

namespace {

// The identity block is the root's first child, right behind the root's four data bytes; the
// model name opens its data.
constexpr uint32_t kIdentityNode = NODE_HEADER_SIZE + 4;
constexpr int kModelUnits = 16;

} // namespace

DataFileCheck CheckDataFile(const QString& path, QString* model)
{
    if (model)
        model->clear();
    RecFile file;
    switch (platform::readRegularFile(path, DATA_FILE_LIMIT, &file.bytes)) {
    case platform::FileRead::Ok:
        break;
    case platform::FileRead::NotRegular:
        return DataFileCheck::NotRegular;
    case platform::FileRead::TooLarge:
        return DataFileCheck::TooLarge;
    case platform::FileRead::CannotOpen:
    case platform::FileRead::Failed:
        return DataFileCheck::CannotOpen;
    }
    if (file.bytes.isEmpty())
        return DataFileCheck::Empty;
    if (!RecFileCheckTree(&file) || RecFileFindNode(&file, "/1") != kIdentityNode ||
        RecFileDataLength(&file, kIdentityNode) < IDENT_NODE_SIZE)
        return DataFileCheck::NotDataFile;
    const QString name = olvy::le16Text(reinterpret_cast<const uint8_t*>(file.bytes.constData()) +
                                            kIdentityNode + NODE_HEADER_SIZE,
                                        kModelUnits, true);
    if (model)
        *model = name;
    return ModelCodeOf(name) == 0 ? DataFileCheck::UnknownModel : DataFileCheck::Ok;
}

int DataFileCheckText(DataFileCheck check)
{
    switch (check) {
    case DataFileCheck::Ok:
        return 0;
    case DataFileCheck::CannotOpen:
        return 4623;
    case DataFileCheck::NotRegular:
        return 4620;
    case DataFileCheck::Empty:
        return 4621;
    case DataFileCheck::TooLarge:
        return 4622;
    case DataFileCheck::NotDataFile:
        return 211;
    case DataFileCheck::UnknownModel:
        return 428;
    }
    return 211;
}

const char* DataFileCheckReason(DataFileCheck check)
{
    switch (check) {
    case DataFileCheck::Ok:
        return "is a data file";
    case DataFileCheck::CannotOpen:
        return "cannot be opened or read";
    case DataFileCheck::NotRegular:
        return "is not a regular file (a folder, a device or a pipe)";
    case DataFileCheck::Empty:
        return "is empty";
    case DataFileCheck::TooLarge:
        return "is larger than 64 MiB, too large for a data file";
    case DataFileCheck::NotDataFile:
        return "is not a data file, or it is damaged (no identity block, or a damaged node tree)";
    case DataFileCheck::UnknownModel:
        return "is a data file of a model this program does not know";
    }
    return "";
}
