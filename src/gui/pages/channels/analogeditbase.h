#pragma once
// What the analog channel dialog and its train variant share: every common control under the
// same id, loaded from and stored into the channel record by the same rules, the navigation
// through the rows of the analog list page, and the name check. The dialog writes straight into
// the record; there is no cancel. Both run without a loop of their own (open(), not exec()), so
// handing a row to the other dialog is a queued call to the list page.

#include "core/pagekit/formmodel.h"
#include "gui/app/termination.h"
#include "gui/pages/channels/channelpagekit.h"
#include "gui/pages/formpage.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CFormMirror;
class CGridPage;
class CMachineData;
class ChannelTable;
struct CHANNEL_INFO;

namespace AnalogDlgId {
constexpr int Row = 1437;
constexpr int RowSpin = 1438;
constexpr int Name = 1440;
constexpr int Spacing = 1069;
constexpr int TailRevert = 1436;
constexpr int DcsTurnOff = 1856;
constexpr int Emphasis = 1424;
constexpr int Compandor = 1356;
constexpr int Scrambler = 1426;
constexpr int AutoReset = 1428;
constexpr int CallIndication = 1408;
constexpr int TimeOut = 1396;
constexpr int TimeOutSpin = 1397;
constexpr int PreAlert = 1398;
constexpr int PreAlertSpin = 1399;
constexpr int ReKey = 1400;
constexpr int ReKeySpin = 1401;
constexpr int Reset = 1402;
constexpr int ResetSpin = 1403;
constexpr int Power = 1392;
constexpr int Admit = 1393;
constexpr int Offset = 1413;
constexpr int TxCopy = 1067;
constexpr int RxCopy = 1068;
constexpr int MoniSquelch = 1433;
constexpr int ChangeChanSquelch = 1434;
constexpr int ForcedMoni = 1435;
constexpr int GpsRevert = 1421;
constexpr int Whisper = 1416;
constexpr int BeatShift = 1417;
constexpr int Mixed = 3716;
constexpr int DesignatedDigital = 3881;
constexpr int PreferredTx = 3882;
constexpr int Ok = 1066;
constexpr int Help = 1043;
constexpr int Cancel = 1088;
} // namespace AnalogDlgId

class CAnaChanEditBase : public QDialog, public CEditTakenInMemory {
    Q_OBJECT
public:
    // The dialog shows the page's current channel and moves it as the user steps.
    CAnaChanEditBase(CMachineData& data, CGridPage* page, AnalogChannelCursor& current, bool train,
                     QWidget* parent = nullptr);
    ~CAnaChanEditBase() override;

    CFormModel& Form() { return m_form; }
    QWidget* ControlWidget(int id) const;
    bool IsTrainDialog() const { return m_train; }
    // The row shown (1-based grid row of the list page).
    int ShownRow() const;

    // The up-down: stores the channel (unless its name is refused) and shows the next or the
    // previous row, wrapping at both ends.
    void StepChannel(int delta);
    // The save button and the close command: false while the name is refused.
    bool SaveAndClose();
    // The channel shown stored as the save button stores it, the dialog left open.
    bool TakeEditInMemory() override;

protected:
    void SetUp();
    // The dialog's own controls beside the common ones, and their set-up, load and store.
    virtual std::vector<FormItem> OwnControls() const = 0;
    virtual void SetUpOwn() {}
    virtual void LoadOwn(int /*slot*/) {}
    virtual void SaveOwn(int /*slot*/) {}
    // The name check; its message is shown. True when the name may be stored.
    virtual bool NameAccepted();
    // Whether a slot holds the kind of channel this dialog shows.
    bool SlotIsTrain(int slot) const;

    void LoadChannel(int slot);
    void SaveChannel(int slot);
    void OnRowChanged();
    void On(int id, std::function<void()> handler) { m_handlers[id] = std::move(handler); }
    QString Text(int number) const;
    ChannelTable& Table() { return *m_table; }
    CMachineData& Data() { return m_data; }
    const AnalogChannelCursor& Current() const { return m_current; }
    // A tone list shows a tone text, or the none entry for an empty one; and back.
    void SetTone(int id, const QByteArray& tone);
    QByteArray ToneOf(int id, bool trim) const;
    CFormMirror* Mirror() const { return m_mirror; }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    CMachineData& m_data;
    CGridPage* m_page;
    AnalogChannelCursor& m_current;
    CFormModel m_form;
    bool m_loading = false;

private:
    std::vector<FormItem> CommonControls() const;
    void FillLists();
    void FillPersonalityList();
    // The text personalities are named with on this model and signalling set.
    int PersonalText() const;
    void FillAdmitList(uint32_t squelchMode);
    void OnRxSquelchChanged();
    void OnPersonalityOrDecodeChanged();
    void ApplyReceiveOnly(bool fromRecord);
    void ApplyTimeOut();
    void ApplyMixedChannel();
    void OnFreqLeave(int id);
    void OnOffsetLeave();
    void CopyFreq(int from, int to);
    void Notify(int id);
    bool Finish();
    // The name check with its one message; a refused name gets the focus back.
    bool CheckName();
    // The control differs from what the load left in it.
    bool Touched(int id) const;

    bool m_train;
    std::unique_ptr<ChannelTable> m_table;
    CFormMirror* m_mirror = nullptr;
    std::map<int, std::function<void()>> m_handlers;
    bool m_finished = false;
    // Lists whose stored value is not offered (a transmit signalling system the list lacks, an
    // analog emergency system), with the entry shown when the channel was loaded.
    std::map<int, int> m_unofferedLists;
    // The controls as the load left them: what the user did not change keeps the stored value.
    std::map<int, FormControl> m_loaded;
    bool m_checkingName = false;
    Qt::FocusReason m_nameLeftBy = Qt::OtherFocusReason;
};
