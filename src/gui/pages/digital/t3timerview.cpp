#include "gui/pages/digital/t3timerview.h"

#include "core/app/ufapp.h"
#include "core/digital/tier3timers.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/spanedit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kTimersGroup = 5000;
constexpr int kConstantsGroup = 5001;
constexpr int kCloseId = 1894;
constexpr int kFirstConstant = 5060;
const QString kInfinity = QStringLiteral("Infinity");
} // namespace

CT3TimerView::CT3TimerView(const PageContext& context)
    : CPageView(context.registration), m_image(context.image)
{
}

CSpanEdit* CT3TimerView::Edit(int id) const
{
    const auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

void CT3TimerView::OnInitialUpdate()
{
    Snapshot().Add(m_image.m_tier3Timers);
    auto* page = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    page->addLayout(groups);
    QGroupBox* boxes[2] = {new QGroupBox(theUf.LoadLangString(7106), this),
                           new QGroupBox(QStringLiteral("Constants"), this)};
    boxes[0]->setObjectName(QString::number(kTimersGroup));
    boxes[1]->setObjectName(QString::number(kConstantsGroup));
    QGridLayout* grids[2] = {new QGridLayout(boxes[0]), new QGridLayout(boxes[1])};
    int rows[2] = {0, 0};
    for (const Tier3Field& f : Tier3Fields()) {
        if (!f.visible)
            continue; // kept in the block, never shown
        const int g = f.edit >= kFirstConstant && f.edit < 5090 ? 1 : 0;
        auto* label = new QLabel(QString::fromLatin1(f.caption), boxes[g]);
        auto* edit = new CSpanEdit(boxes[g]);
        edit->setObjectName(QString::number(f.edit));
        // Room for the texts the edit shows itself: "Infinity" and the tenths' point.
        const int limit = f.infinity != 0 ? std::max(f.chars, int(kInfinity.size()))
                          : f.tenths      ? f.chars + 2
                                          : f.chars;
        edit->SetRange(f.lo, f.hi, limit, f.step, true);
        if (f.infinity != 0)
            edit->SetSpecialValue(Tier3InfinityShown(f), kInfinity);
        edit->setMaximumWidth(90);
        auto* arrows = new QWidget(boxes[g]);
        arrows->setObjectName(QString::number(f.edit + 1));
        auto* arrowRow = new QHBoxLayout(arrows);
        arrowRow->setContentsMargins(0, 0, 0, 0);
        arrowRow->setSpacing(0);
        for (const int direction : {1, -1}) {
            auto* b = new QToolButton(arrows);
            b->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setAutoRepeat(true);
            arrowRow->addWidget(b);
            connect(b, &QToolButton::clicked, this,
                    [this, id = f.edit, direction] { StepField(id, direction); });
        }
        connect(edit, &QLineEdit::textEdited, this, [this, id = f.edit] { m_touched[id] = true; });
        connect(edit, &QLineEdit::editingFinished, this, [this, &f] {
            if (m_touched[f.edit])
                correct(f);
        });
        m_edits[f.edit] = edit;
        const int row = rows[g]++;
        grids[g]->addWidget(label, row, 0);
        grids[g]->addWidget(edit, row, 1);
        grids[g]->addWidget(arrows, row, 2, Qt::AlignLeft);
    }
    groups->addWidget(boxes[0]);
    groups->addWidget(boxes[1], 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(theUf.LoadLangString(90008), this);
    close->setObjectName(QString::number(kCloseId));
    connect(close, &QPushButton::clicked, this, [this] { ClosePage(); });
    buttons->addWidget(close);
    page->addLayout(buttons);
    load();
    theUi.ApplyUiFont(this);
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->adjustSize();
}

int CT3TimerView::correct(const Tier3Field& f)
{
    CSpanEdit* edit = Edit(f.edit);
    return f.tenths ? edit->StepValueTenths(0) : edit->StepValue(0);
}

void CT3TimerView::StepField(int id, int direction)
{
    CSpanEdit* edit = Edit(id);
    if (edit == nullptr)
        return;
    for (const Tier3Field& f : Tier3Fields())
        if (f.edit == id) {
            if (f.tenths)
                edit->StepValueTenths(direction);
            else
                edit->StepValue(direction);
            m_touched[id] = true;
        }
}

void CT3TimerView::load()
{
    m_touched.clear();
    for (const Tier3Field& f : Tier3Fields()) {
        CSpanEdit* edit = Edit(f.edit);
        if (edit == nullptr)
            continue;
        const int stored = Tier3Stored(m_image.m_tier3Timers, f);
        if (f.tenths)
            edit->SetValueTenths(stored, false);
        else
            edit->SetValue(Tier3Shown(f, stored), f.infinity != 0);
    }
}

void CT3TimerView::WriteBack()
{
    for (const Tier3Field& f : Tier3Fields()) {
        if (!m_touched[f.edit] || Edit(f.edit) == nullptr)
            continue;
        SetTier3Stored(m_image.m_tier3Timers, f, Tier3StoredOf(f, correct(f)));
    }
    m_touched.clear();
}

void CT3TimerView::Reload()
{
    load();
}
