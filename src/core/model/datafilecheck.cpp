/*
 * Decides whether bytes can be loaded as a data file, and puts each verdict into words for the
 * user or the log. CheckDataFile reads the file and passes its bytes to CheckDataBytes, which
 * tests from the outside in: node tree, identity block, model name, then what the model supports.
 * The first failed test gives the verdict, so the order of the tests is part of the result. The
 * two text functions turn that verdict into a language text number or an English phrase.
 */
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
// Counted in 16-bit units, so the name field spans 32 bytes.
constexpr int kModelUnits = 16;

} // namespace

DataFileCheck CheckDataFile(const QString& path, QString* model)
{
    // Cleared first, so an early return leaves no name from a previous check.
    if (model)
        model->clear();
    QByteArray bytes;
    switch (platform::readRegularFile(path, DATA_FILE_LIMIT, &bytes)) {
    case platform::FileRead::Ok:
        break;
    case platform::FileRead::NotRegular:
        return DataFileCheck::NotRegular;
    case platform::FileRead::TooLarge:
        return DataFileCheck::TooLarge;
    // A read that breaks off midway is reported like a file that cannot be opened.
    case platform::FileRead::CannotOpen:
    case platform::FileRead::Failed:
        return DataFileCheck::CannotOpen;
    case platform::FileRead::Busy:
        return DataFileCheck::BeingSaved;
    }
    return CheckDataBytes(bytes, model);
}

DataFileCheck CheckDataBytes(const QByteArray& bytes, QString* model)
{
    if (model)
        model->clear();
    RecFile file;
    file.bytes = bytes;
    if (file.bytes.isEmpty())
        return DataFileCheck::Empty;
    // The tree is checked before any lookup follows its links. Finding /1 is not enough: it must
    // lie at the fixed offset and be long enough to hold the identity block.
    if (!RecFileCheckTree(&file) || RecFileFindNode(&file, "/1") != kIdentityNode ||
        RecFileDataLength(&file, kIdentityNode) < IDENT_NODE_SIZE)
        return DataFileCheck::NotDataFile;
    const QString name = olvy::le16Text(reinterpret_cast<const uint8_t*>(file.bytes.constData()) +
                                            kIdentityNode + NODE_HEADER_SIZE,
                                        kModelUnits, true);
    // Handed out before the model is judged, so that a refusal can still name it.
    if (model)
        *model = name;
    if (ModelCodeOf(name) == 0)
        return DataFileCheck::UnknownModel;
    if (IsKnownModel(name))
        return DataFileCheck::Ok;
    // Reached only by a name that has a code but no settings layout; a template is told from an
    // unreadable model here.
    return CMachineData::IsTemplateBytes(bytes) ? DataFileCheck::CloneTemplate
                                                : DataFileCheck::UnreadableModel;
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
    case DataFileCheck::UnreadableModel:
        return 96460;
    case DataFileCheck::CloneTemplate:
        return 96754;
    case DataFileCheck::BeingSaved:
        // The loader notes this same number for a busy file, so both paths give the same message.
        return CMachineData::kBeingSavedText;
    }
    // Without a default label the compiler can warn of an unhandled enumerator; a value outside
    // the enum reads as NotDataFile.
    return 211;
}

QString DataFileCheckReason(DataFileCheck check, const QString& model)
{
    switch (check) {
    case DataFileCheck::Ok:
        return QStringLiteral("is a data file");
    case DataFileCheck::CannotOpen:
        return QStringLiteral("cannot be opened or read");
    case DataFileCheck::NotRegular:
        return QStringLiteral("is not a regular file (a folder, a device or a pipe)");
    case DataFileCheck::Empty:
        return QStringLiteral("is empty");
    case DataFileCheck::TooLarge:
        // The size is written out by hand and has to change together with DATA_FILE_LIMIT.
        return QStringLiteral("is larger than 64 MiB, too large for a data file");
    case DataFileCheck::NotDataFile:
        return QStringLiteral(
            "is not a data file, or it is damaged (no identity block, or a damaged node tree)");
    case DataFileCheck::UnknownModel:
        return QStringLiteral("is a data file of a model this program does not know (\"%1\")").arg(model);
    case DataFileCheck::UnreadableModel:
        return QStringLiteral("is a data file of model %1, whose settings this program cannot read")
            .arg(model);
    case DataFileCheck::CloneTemplate:
        return QStringLiteral("is a clone template, not a data file");
    case DataFileCheck::BeingSaved:
        return QStringLiteral("is being saved by another program; try again");
    }
    return QString();
}
