// The channel pages' table-sheet buttons and File > Export / File > Import, and the Print command
// of a list page drawn into a PDF file.
#include "core/exchange/exchangetestutil.h"
#include "framefixture.h"
#include "testpaths.h"

#include "core/app/ufapp.h"
#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "gui/app/filedialogs.h"
#include "gui/controls/flexgrid.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/frame/gridprinter.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/channels/analogchaninfofrm.h"
#include "gui/pages/channels/digichaninfofrm.h"
#include "gui/pages/digital/digitalcontactfrm.h"
#include "gui/pages/pdt/pdtcontactfrm.h"

#include <QFileSystemModel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Adds to the page fixture what the sheet and print tests share: paths in the test's folder,
// buttons found by id, the slot behind the first row and the output of a child program.
class TableSheetPages : public PageFrameFixture {
protected:
    void TearDown() override
    {
        // The picker outlives a test, and the lambdas set below capture the test's locals by
        // reference. It is cleared first, so that nothing run later can call into a dead stack
        // frame.
        tablesheetui::SetFilePicker(nullptr);
        PageFrameFixture::TearDown();
    }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // Buttons carry their decimal id as object name. An id the page lacks gives null, and callers
    // use the result unchecked.
    QPushButton* button(QWidget* page, int id) { return page->findChild<QPushButton*>(QString::number(id)); }

    // Row order is separate from slot order, so the channel shown first need not be in slot 0. An
    // empty list gives -1, which callers must rule out before indexing m_channels.
    int firstSlot(uint8_t list)
    {
        ChannelTable table(*m_image);
        const std::vector<int> slots = table.SlotsInRowOrder(list);
        return slots.empty() ? -1 : slots.front();
    }

    // Returns standard output only. On a timeout the check fails, but the test goes on with
    // whatever was printed by then.
    QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(kChildStateMs));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

} // namespace

// As a user would: export the analog channels, change a frequency in another program, and bring
// the sheet back with File > Import while the page is active.
TEST_F(TableSheetPages, AnalogSheetChangedElsewhereComesBackThroughFileImport)
{
    NEED_PYTHON_MODULE("openpyxl");
    auto* page = open<CAnaChanInfoFrm>(32862);
    ASSERT_NE(page, nullptr);
    const QString sheet = path("analog.xlsx");
    QList<bool> saves;
    // Stands in for the file dialog: it notes whether a save or an open was asked for and answers
    // with the same path both times.
    tablesheetui::SetFilePicker([&](bool save, SheetKind kind) {
        EXPECT_EQ(kind, SheetKind::AnalogChannels);
        saves.append(save);
        return sheet;
    });
    button(page, CAnaChanInfoFrm::kExportId)->click();
    ASSERT_TRUE(QFile::exists(sheet));
    // Row 1 holds the titles, so C2 is the receive frequency of the first channel row, the one
    // firstSlot finds below. It is written as a string, so the import has to take a number stored
    // as text.
    RunPython(QStringLiteral("import sys, openpyxl\n"
                             "wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.worksheets[0]\n"
                             "ws['C2'] = '401.125'\n"
                             "wb.save(sys.argv[1])\n"),
              {sheet});
    m_frame->OnMenuCommand(CMainFrame::ID_FILE_IMPORT);
    // The button asked once for a file to save and the menu once for a file to open.
    EXPECT_EQ(saves, (QList<bool>{true, false}));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    const int slot = firstSlot(CHANNEL_LIST_ANALOG);
    ASSERT_GE(slot, 0);
    EXPECT_DOUBLE_EQ(m_image->m_channels[slot].RxFreq, 401.125);
    // Looks through the whole first row instead of relying on a column number. The prefix match
    // also accepts trailing zeros, such as 401.12500.
    bool shown = false;
    for (int c = 1; c < page->Grid()->GetCols(); ++c)
        shown = shown || page->Grid()->GetTextMatrix(1, c).startsWith(QStringLiteral("401.125"));
    EXPECT_TRUE(shown);
}

TEST_F(TableSheetPages, DigitalPageHasTheButtonsAndSaysWhatFailed)
{
    auto* page = open<CDigiChanInfoFrm>(32934);
    ASSERT_NE(page, nullptr);
    // Named after what they write and read: workbooks, not the table exchange file.
    EXPECT_EQ(button(page, CDigiChanInfoFrm::kExportId)->text(), theUf.LoadLangString(95105));
    EXPECT_EQ(button(page, CDigiChanInfoFrm::kImportId)->text(), theUf.LoadLangString(95106));
    EXPECT_NE(theUf.LoadLangString(95105), theUf.LoadLangString(257));
    EXPECT_EQ(button(page, CDigiChanInfoFrm::kPrintId)->text(), theUf.LoadLangString(90039));
    const QByteArray before = bytes();

    // A sheet under another name, an unwritable place and a cancelled dialog change nothing.
    QString pick = path("missing/folder/d.xlsx");
    // pick is captured by reference, so each assignment below changes what the next dialog answers
    // without setting the picker again.
    tablesheetui::SetFilePicker([&](bool, SheetKind) { return pick; });
    m_frame->OnMenuCommand(CMainFrame::ID_FILE_EXPORT);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0],
              theUf.LoadLangString(96152).arg(pick, QStringLiteral("cannot create a temporary file "
                                                                   "in %1: No such file or directory")
                                                        .arg(path("missing/folder"))));
    pick = path("other.xlsx");
    // The copy exists and has the right ending but is no workbook, so only its contents can get it
    // refused.
    ASSERT_TRUE(QFile::copy(TestResDir() + QStringLiteral("/module.ini"), pick));
    button(page, CDigiChanInfoFrm::kImportId)->click();
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_EQ(m_messages[1], theUf.LoadLangString(7992));
    // An empty path is how the picker reports a cancelled dialog. It is no error, so the message
    // count stays at 2.
    pick.clear();
    button(page, CDigiChanInfoFrm::kImportId)->click();
    EXPECT_EQ(m_messages.size(), 2);
    EXPECT_EQ(bytes(), before);

    // Export and import again: the same channels in the same rows.
    pick = path("digital.xlsx");
    const int rows = page->Grid()->GetRows();
    const QString firstName = page->Grid()->GetTextMatrix(1, 1);
    button(page, CDigiChanInfoFrm::kExportId)->click();
    button(page, CDigiChanInfoFrm::kImportId)->click();
    // Still the two earlier messages: an export and import that succeed say nothing.
    EXPECT_EQ(m_messages.size(), 2);
    EXPECT_EQ(page->Grid()->GetRows(), rows);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 1), firstName);
    EXPECT_EQ(ChannelTable(*m_image).Inconsistency(), QString());
}

// Both contact pages carry the workbook buttons of the channel pages; a contact renamed in the sheet comes
// back renamed.
TEST_F(TableSheetPages, ContactPagesExportAndImportTheirSheet)
{
    for (bool pdt : {false, true}) {
        SCOPED_TRACE(pdt);
        // The protocol has to be set before the page is opened, since the same command 32928 opens
        // a different page class for each. Both are handled through their common base,
        // CDigitalContactPage.
        m_image->m_signalDigital.protocol = pdt ? PROTOCOL_PDT : 0;
        auto* page = open<CDigitalContactPage>(32928);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), pdt ? u"CDigitalPdtContactFrm"_qs : u"CDigitalContactFrm"_qs);
        EXPECT_EQ(button(page, CDigitalContactPage::kExportId)->text(), theUf.LoadLangString(95105));
        EXPECT_EQ(button(page, CDigitalContactPage::kImportId)->text(), theUf.LoadLangString(95106));
        EXPECT_EQ(button(page, CDigitalContactPage::kPrintId)->text(), theUf.LoadLangString(90039));
        const QString sheet = path(pdt ? "pdt-contacts.xlsx" : "contacts.xlsx");
        tablesheetui::SetFilePicker([&](bool, SheetKind kind) {
            // Both contact pages use the same sheet kind, unlike the trunking page in the next
            // test, which has its own.
            EXPECT_EQ(kind, SheetKind::DmrContacts);
            return sheet;
        });
        const int rows = page->Grid()->GetRows();
        const QString name = page->Grid()->GetTextMatrix(1, 1);
        button(page, CDigitalContactPage::kExportId)->click();
        ASSERT_TRUE(QFile::exists(sheet));
        const int slot = page->SlotOfRow(1);
        ASSERT_GE(slot, 0);
        // Renames the contact in the image after the export, so the sheet still holds the old
        // name. Getting that name back shows the import really overwrote the slot.
        setName(m_image->m_digitalContacts[slot].name, u"Renamed");
        button(page, CDigitalContactPage::kImportId)->click();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
        EXPECT_EQ(page->Grid()->GetRows(), rows);
        EXPECT_EQ(page->Grid()->GetTextMatrix(1, 1), name) << "the sheet's contacts replace the table";
        EXPECT_EQ(QString::fromUtf16(m_image->m_digitalContacts[slot].name), name);
        // Closes the page so that the next round opens one for the other protocol.
        closeAll();
    }
}

// The trunking contacts page: its Export writes the PDT contact sheet, and File > Import while the
// page is active brings a contact renamed since back as the sheet has it.
TEST_F(TableSheetPages, PdtContactPageExportsAndImportsItsSheet)
{
    auto* page = open<CPdtContactFrm>(32999);
    ASSERT_NE(page, nullptr);
    // The new records give the sheet something to hold. A count of 2 after two adds also shows
    // that the table began empty.
    page->OnAdd();
    page->OnAdd();
    ASSERT_EQ(page->RecordCount(), 2);
    EXPECT_EQ(button(page, CPdtContactFrm::kExport)->text(), theUf.LoadLangString(95105));
    EXPECT_EQ(button(page, CPdtContactFrm::kImport)->text(), theUf.LoadLangString(95106));
    EXPECT_EQ(button(page, CPdtContactFrm::kPrint)->text(), theUf.LoadLangString(90039));
    const QString sheet = path("pdt-trunk-contacts.xlsx");
    tablesheetui::SetFilePicker([&](bool, SheetKind kind) {
        EXPECT_EQ(kind, SheetKind::PdtContacts);
        return sheet;
    });
    const int rows = page->Grid()->GetRows();
    // Taken after the adds and before the rename, so equality at the end means the import undid
    // the rename and left every other byte as it was.
    const QByteArray before = bytes();
    button(page, CPdtContactFrm::kExport)->click();
    ASSERT_TRUE(QFile::exists(sheet));
    const int slot = page->SlotOfRow(1);
    ASSERT_GE(slot, 0);
    const QString name = QString::fromUtf16(m_image->m_pdtContacts[slot].name);
    setName(m_image->m_pdtContacts[slot].name, u"Renamed");
    m_frame->OnMenuCommand(CMainFrame::ID_FILE_IMPORT);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_EQ(QString::fromUtf16(m_image->m_pdtContacts[slot].name), name);
    EXPECT_EQ(page->Grid()->GetRows(), rows);
    // Compared inside EXPECT_TRUE, so a failure prints this message instead of both byte arrays.
    EXPECT_TRUE(bytes() == before) << "the table came back as it was exported";
}

TEST_F(TableSheetPages, ChannelListPrintsToPdf)
{
    auto* page = open<CDigiChanInfoFrm>(32934);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gridprint::PrintRefusal(), 0);
    // PDF output goes straight to a file, so the test needs no installed printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString pdf = path("channels.pdf");
    printer.setOutputFileName(pdf);
    // Returns the number of sheets printed, which the checks below compare with the page count and
    // the page footer or header text.
    const int sheets = gridprint::PrintActivePage(printer);
    ASSERT_GE(sheets, 1);
    ASSERT_TRUE(QFile::exists(pdf));

    // The checks above need no outside tool. Reading the PDF back does, so without pdfinfo the
    // rest is skipped, and pdftotext and pdftoppm are taken to come with it.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    // The line end after the number keeps a count of 1 from matching "Pages: 12".
    EXPECT_TRUE(
        run(pdfinfo, {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(sheets))));
    const QString text =
        run(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1/Total %1").arg(sheets))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(page->Grid()->GetTextMatrix(0, 0) + QStringLiteral(" 1")));
    EXPECT_TRUE(text.contains(theUf.LoadLangString(4866)));
    // OLVY_PRINT_SHOTS keeps a picture of the first sheet to look at.
    const QString shots = qEnvironmentVariable("OLVY_PRINT_SHOTS");
    // Only page 1 is drawn, at 60 dpi. The last argument is a file name prefix, to which pdftoppm
    // adds the page number and ending, so the folder must already exist.
    if (!shots.isEmpty())
        run(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
             shots + QStringLiteral("/print")});
}

// PrintRefusal gives 0 when the active page can be printed and a nonzero number otherwise. Asking
// before, during and after a page is open shows that the answer follows the open page and is not
// remembered.
TEST_F(TableSheetPages, PagesWithoutAPrintoutSaySo)
{
    EXPECT_EQ(gridprint::PrintRefusal(), 7996);
    auto* page = open<CAnaChanInfoFrm>(32862);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gridprint::PrintRefusal(), 0);
    closeAll();
    EXPECT_EQ(gridprint::PrintRefusal(), 7996);
}

// A print job that cannot start says so; the print dialog's output file completion names files by
// their kind only, never by reading them.
TEST_F(TableSheetPages, PrintFailuresAreToldAndThePrintDialogReadsNoFile)
{
    auto* page = open<CDigiChanInfoFrm>(32934);
    ASSERT_NE(page, nullptr);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the output file cannot be created. The print must then report
    // 0 sheets and give exactly one message.
    printer.setOutputFileName(path("no/such/folder/channels.pdf"));
    EXPECT_EQ(gridprint::PrintActivePage(printer), 0);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], theUf.LoadLangString(95103));

    QPrinter target;
    QPrintDialog dialog(&target);
    // Has to run before the models are examined, because the icon providers checked below are
    // looked at as it leaves them.
    PreparePrintDialog(dialog, nullptr);
    const QList<QFileSystemModel*> models = dialog.findChildren<QFileSystemModel*>();
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(models.isEmpty());
    // The file is real and has both a PDF ending and a PDF header, so a provider that went by
    // either could name a more exact type than the plain "File" expected here.
    WriteBytes(path("shown.pdf"), "%PDF-1.4\n");
    for (QFileSystemModel* model : models) {
        ASSERT_NE(model->iconProvider(), nullptr);
        EXPECT_EQ(model->iconProvider()->type(QFileInfo(path("shown.pdf"))), QStringLiteral("File"));
    }
}
