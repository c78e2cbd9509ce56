/*
 * Operates the program's widgets the way a user would and reports what goes wrong as test
 * failures. A Desktop object polls for popup menus, file dialogs and message boxes and answers
 * them from menuChoice, fileChoice and answers. Those must be filled before the step that opens
 * the window, because a modal call blocks the test until it is answered. The free functions click,
 * type and wait, and two more check XML files.
 */
#include "RoadDesktop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QProcess>
#include <QXmlStreamReader>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>

#include "TestSupport.h"

namespace Road
{
Desktop::Desktop()
{
    // The timer also fires inside the nested event loop of a modal dialog, which is how a box gets
    // answered while the test's own call is blocked.
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &Desktop::look);
    m_timer.start();
}

QStringList Desktop::takeBoxes()
{
    // Hands over the recorded texts and leaves the list empty, so the next call returns only boxes
    // seen since.
    return std::exchange(boxes, {});
}

void Desktop::look()
{
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && !menuChoice.isEmpty()) {
        // Taken before the search, so a choice is used once even if no item matches.
        const QString wanted = std::exchange(menuChoice, {});
        for (QAction *action : menu->actions()) {
            // The text must match exactly, including any "&" mnemonic, unlike the button texts of
            // message boxes below. A disabled item counts as missing.
            if (action->text() == wanted && action->isEnabled()) {
                // Chosen with the keyboard, as a user may.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "the menu has no item \"" << wanted.toStdString() << "\"";
        menu->close();
        return;
    }
    if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        dialog && dialog->isVisible() && !fileChoice.isEmpty()) {
        // This is the object name of the name field in Qt's own file dialog; a native dialog has
        // no such child.
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
        if (!name) {
            ADD_FAILURE() << "the file dialog has no name field";
            dialog->reject();
            return;
        }
        const QString file = std::exchange(fileChoice, {});
        // Posted so that this slot returns first. A timer does not fire again while its slot runs,
        // and a box raised by accepting the dialog would otherwise wait unanswered. With the
        // dialog as context, the call is dropped if the dialog is gone.
        QTimer::singleShot(0, dialog, [name, file] {
            typeInto(name, file);
            QTest::keyClick(name, Qt::Key_Return);
        });
        return;
    }
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("road-answered").toBool())
        return;
    // Marks the box before the posted click arrives. Without it the next tick could record the
    // same box twice and use up an answer meant for a later one.
    box->setProperty("road-answered", true);
    QString text = box->text();
    if (!box->informativeText().isEmpty())
        text += u"\n"_qs + box->informativeText();
    boxes << text;
    QAbstractButton *button = nullptr;
    // Answers are used in order, one per box. With none left, or no matching button, the default
    // button is pressed, then the escape button, then the first one. A wrong answer thus fails the
    // test without leaving it stuck in the box.
    if (!answers.isEmpty()) {
        const QString wanted = answers.takeFirst();
        for (QAbstractButton *b : box->buttons()) {
            // The mnemonic mark is dropped, so a button "&Save" matches the answer "Save".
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

// seen is called only after a time-out, so it describes the state at the moment of failure and
// costs nothing on success. An elapsed time of 1500 ms is reported as 1.5 s.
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

// A failed assertion leaves only this function; the calling test goes on unless it checks for
// failures. QPoint(0, 0) counts as null, so asking for the top left corner clicks the centre.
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
    // Scrolling comes before visualRect, whose viewport coordinates change with the scroll
    // position.
    list->scrollTo(index);
    const QRect rect = list->visualRect(index);
    ASSERT_FALSE(rect.isEmpty()) << "cell " << row << "," << column << " is not shown";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void contextClick(QAbstractItemView *list, int row, int column)
{
    const QModelIndex index = list->model()->index(row, column);
    ASSERT_TRUE(index.isValid()) << "no cell " << row << "," << column;
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    // QTest's right click does not produce a context-menu event, so it is sent separately.
    // sendEvent returns only after the handler has finished; if that runs a menu, menuChoice must
    // already be set.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
}

void typeInto(QWidget *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    // Selects the old content so that typing replaces it. An empty text types nothing and
    // therefore needs the Delete key.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}
// An empty result means the file is valid; otherwise the text explains the failure.
QString xmllintErrors(const QString &file, const QString &schema)
{
    const QString xmllint = TestSupport::findProgram(u"xmllint"_qs);
    if (xmllint.isEmpty())
        return TestSupport::missingProgram(u"xmllint"_qs, u"libxml2-utils"_qs);
    QProcess process;
    // xmllint reports errors on standard error; merging the channels lets readAll return them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xmllint, {u"--noout"_qs, u"--schema"_qs, schema, file});
    // Also false when the program could not be started, so that case gives the same text as a
    // time-out.
    if (!process.waitForFinished(60000))
        return u"xmllint did not finish"_qs;
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return QString::fromLocal8Bit(process.readAll());
}

// Gives four strings per url element, in the order of fields. An entry with only loc and priority
// has empty strings at positions 1 and 2.
QList<QStringList> sitemapEntries(const QString &file)
{
    QList<QStringList> entries;
    QXmlStreamReader xml(TestSupport::readFile(file));
    const QStringList fields = {u"loc"_qs, u"lastmod"_qs, u"changefreq"_qs, u"priority"_qs};
    while (!xml.atEnd()) {
        xml.readNext();
        // Fields found before the first url element are ignored, since there is no entry to hold
        // them.
        if (xml.isStartElement() && xml.name() == u"url")
            entries << QStringList(4);
        else if (xml.isStartElement() && fields.contains(xml.name().toString()) && !entries.isEmpty())
            entries.last()[fields.indexOf(xml.name().toString())] = xml.readElementText();
    }
    // Malformed XML ends the loop early; the entries read so far are still returned, with a test
    // failure recorded.
    if (xml.hasError())
        ADD_FAILURE() << file.toStdString() << ": " << xml.errorString().toStdString();
    return entries;
}
} // namespace Road
