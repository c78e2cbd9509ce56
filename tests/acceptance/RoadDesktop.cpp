#include "RoadDesktop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QElapsedTimer>

#include "TestSupport.h"

namespace Road
{
Desktop::Desktop()
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &Desktop::look);
    m_timer.start();
}

QStringList Desktop::takeBoxes()
{
    return std::exchange(boxes, {});
}

void Desktop::look()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("road-answered").toBool())
        return;
    box->setProperty("road-answered", true);
    QString text = box->text();
    if (!box->informativeText().isEmpty())
        text += u"\n"_qs + box->informativeText();
    boxes << text;
    QAbstractButton *button = nullptr;
    if (!answers.isEmpty()) {
        const QString wanted = answers.takeFirst();
        for (QAbstractButton *b : box->buttons()) {
            if (b->text().remove(u'&') == wanted)
                button = b;
        }
        if (!button)
            ADD_FAILURE() << "the box has no button \"" << wanted.toStdString() << "\": " << text.toStdString();
    }
    if (!button)
        button = box->defaultButton();
    if (!button)
        button = box->escapeButton();
    if (!button && !box->buttons().isEmpty())
        button = box->buttons().first();
    // Pressed from the event loop, not from inside this timer's call.
    QPointer<QAbstractButton> pressed(button);
    QTimer::singleShot(0, box, [pressed] {
        if (pressed)
            QTest::mouseClick(pressed, Qt::LeftButton);
    });
}

bool waitStep(const QString &step, const QString &awaited, const std::function<bool()> &done,
    std::chrono::milliseconds limit, const std::function<QString()> &seen)
{
    QElapsedTimer clock;
    clock.start();
    if (TestSupport::waitFor(done, limit))
        return true;
    ADD_FAILURE() << step.toStdString() << ": " << awaited.toStdString() << " did not happen within "
                  << clock.elapsed() / 1000.0 << " s" << (seen ? "; seen: " + seen().toStdString() : std::string());
    return false;
}

void click(QWidget *widget, QPoint at)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString() << " is not shown";
    ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString() << " is disabled";
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

void clickCell(QAbstractItemView *list, int row, int column, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = list->model()->index(row, column);
    ASSERT_TRUE(index.isValid()) << "no cell " << row << "," << column;
    list->scrollTo(index);
    const QRect rect = list->visualRect(index);
    ASSERT_FALSE(rect.isEmpty()) << "cell " << row << "," << column << " is not shown";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void typeInto(QWidget *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}
} // namespace Road
