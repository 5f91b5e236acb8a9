// The radio read and write from a shell: the same engine, checks and messages as the dialog.
#include "radiocmd.h"

#include "convert.h"
#include "core/app/savemessage.h"
#include "core/base/atomicfile.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/link/linkdevice.h"
#include "core/link/radiojob.h"
#include "core/link/radiotransfer.h"
#include "core/model/datafilecheck.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "textsfolder.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The start folder keeps the transfer's temporary files and markers; the messages come from its
// language files, or from the shipped ones when it holds none.
QString s_texts;

// Looks number up in the language files under s_texts, counted from g_nLangBase. When nothing is
// found the result is a sentence holding the number and the folder, so callers can print it
// without testing for an empty text.
QString textOf(int number)
{
    const QString text = olvy::loadLangString(s_texts, g_nLangBase, number);
    if (!text.isEmpty())
        return text;
    return QStringLiteral("message %1 (no language file language(405).sys with its words in %2, nor in the "
                          "build tree this datfile was built in; run it in a start folder or give "
                          "--start-dir)")
        .arg(number)
        .arg(s_texts);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "datfile: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// Parses the arguments, sets the globals, gets the image ready (loaded and checked for a write,
// defaults for a read), then opens the link and runs the transfer. A file unfit for a write is
// thus refused before the radio is contacted. Returns 0 when done, 1 after a printed failure.
int radioCommand(int argc, char** argv)
{
    const bool write = std::strcmp(argv[1], "write") == 0;
    QString device, file, startDir = qEnvironmentVariable("OLVY_START_DIR", QDir::currentPath());
    std::u16string password;
    bool havePassword = false, yes = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // As the last argument --password has no value left, so it misses this branch, fails the
        // later tests for a leading -- and ends as a usage error.
        if (arg == "--password" && i + 1 < argc) {
            password = QString::fromLocal8Bit(argv[++i]).toStdU16String();
            havePassword = true;
        } else if (arg == "--start-dir" && i + 1 < argc) {
            startDir = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--yes") {
            yes = true;
        } else if (arg.rfind("--", 0) != 0 && device.isEmpty()) {
            device = QString::fromLocal8Bit(argv[i]);
        } else if (arg.rfind("--", 0) != 0 && file.isEmpty()) {
            file = QString::fromLocal8Bit(argv[i]);
        } else {
            // An unknown option or a third plain argument lands here; the emptied device makes the
            // test after the loop return the usage status, even if both names were already read.
            device.clear();
            break;
        }
    }
    if (device.isEmpty() || file.isEmpty())
        return kRadioCommandUsage;
    // A pipe or a device at OUT is refused before the radio is read, not after.
    if (!write && QFileInfo::exists(file) && !QFileInfo(file).isFile())
        return fail(QStringLiteral("cannot write %1: not a regular file").arg(file));
    g_strStartDir = startDir;
    // English texts have the keys 200000 + number, so text 413 is the entry 200413.
    g_nLangBase = 200000;
    s_texts = textsFolder(startDir);
    if (s_texts.isEmpty())
        s_texts = startDir;
    auto image = std::make_unique<CMachineData>();
    // image keeps ownership; the global merely points at it and is cleared once the transfer has
    // ended.
    g_pMachineData = image.get();
    if (write) {
        // Refused as File > Open refuses it, before it is loaded; a model whose settings the
        // program cannot read has no image to write either.
        const QString keptCopy = CMachineData::KeptCopyMessage(
            file, [](int number) { return olvy::loadLangString(s_texts, g_nLangBase, number); });
        // A kept copy is just reported; the command still goes on to check and load the file.
        if (!keptCopy.isEmpty())
            std::fprintf(stderr, "datfile: %s\n", keptCopy.toLocal8Bit().constData());
        QString model;
        const DataFileCheck check = CheckDataFile(file, &model);
        if (check != DataFileCheck::Ok)
            return fail(QStringLiteral("%1: %2").arg(
                file, olvy::withArgs(textOf(DataFileCheckText(check)), {model})));
        if (!image->LoadDataFileWithJson(file, false))
            return fail(QStringLiteral("%1: %2").arg(file, image->LoadFailureMessage([](int number) {
                return olvy::loadLangString(s_texts, g_nLangBase, number);
            })));
        if (!image->IsKeyListUniform())
            return fail(textOf(91033));
    } else {
        image->InitAllDefaults();
    }

    int linkText = 0;
    std::unique_ptr<LinkTransport> link = OpenLinkTransportText(device, &linkText);
    if (!link)
        return fail(LinkTextTakesNode(linkText) ? textOf(linkText).arg(device) : textOf(linkText));

    // Nobody is there to answer, so all questions get the same reply: Yes with --yes, otherwise
    // No. Question and reply go to standard error, which leaves standard output to the final
    // message.
    auto ask = [yes](int text) {
        std::fprintf(stderr, "datfile: %s %s\n", qPrintable(textOf(text)),
                     yes ? "(--yes: Yes)" : "(No; --yes answers Yes)");
        return yes;
    };
    RadioTransfer::Hooks hooks;
    // No value means that no password was given. havePassword is kept apart from the string so
    // that an empty --password argument still counts as a password.
    hooks.askPassword = [&](int) -> std::optional<std::u16string> {
        if (!havePassword)
            return std::nullopt;
        return password;
    };
    hooks.check = [&](const std::vector<uint8_t>& identity) {
        return write ? radiojob::CheckWrite(*image, identity, ask) : radiojob::CheckRead(identity, ask);
    };
    QString saveWhy;
    // Runs inside the transfer; saveWhy lives outside it so that the reason can be added to text
    // 413 afterwards.
    hooks.prepareImage = [&](const std::vector<uint8_t>& identity, std::vector<uint8_t>& out) {
        return radiojob::PrepareWrite(*image, identity, out, &saveWhy);
    };
    RadioTransfer transfer(*link, hooks);
    const TransferResult result = write ? transfer.write() : transfer.read();
    g_pMachineData = nullptr;

    if (result.status != TransferStatus::Done) {
        if (result.text == 413 && !saveWhy.isEmpty())
            return fail(QStringLiteral("%1 (%2)").arg(textOf(result.text), saveWhy));
        if (result.text > 0)
            return fail(textOf(result.text));
        // Comes after the test for a text of the result's own, so the hint about the option
        // appears just when the transfer gave no text and the device state asks for a password.
        if (!havePassword &&
            (result.deviceState == LINK_STATE_READ_PASSWORD ||
             result.deviceState == LINK_STATE_WRITE_PASSWORD || result.deviceState == LINK_STATE_LOCKED))
            return fail(textOf(1109) + QStringLiteral(" (--password)"));
        return fail(QStringLiteral("stopped"));
    }
    if (write) {
        std::printf("%s\n", qPrintable(textOf(result.text)));
        return 0;
    }
    QString why;
    const int text = radiojob::TakeReadImage(*image, result, &why);
    // 235 is the success value; with another one the command ends before anything is written to
    // file.
    if (text != 235)
        return fail(why.isEmpty() ? textOf(text) : QStringLiteral("%1 (%2)").arg(textOf(text), why));
    // As every other command writes: a pipe or a device at OUT is refused, never replaced.
    olvy::SaveError reason;
    // The saved bytes are result.image as the transfer returned it, not the contents of image.
    if (!olvy::writeFileAtomically(
            file,
            QByteArray(reinterpret_cast<const char*>(result.image.data()), qsizetype(result.image.size())),
            &reason))
        return fail(saveFailureText(file, reason));
    std::printf("%s\n", qPrintable(textOf(text)));
    return 0;
}
