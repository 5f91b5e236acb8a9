#pragma once
// Driving a form page's controls as a user does: a click on a button or box, typing into an edit.

#include "gui/pages/formpage.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// A user cannot click a disabled control, so neither may a test.
inline void click(CFormPage* page, int id)
{
    auto* b = qobject_cast<QAbstractButton*>(page->ControlWidget(id));
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// The edit's text replaced by text (empty clears it).
inline void type(CFormPage* page, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}
