#include "PreferencesTestTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDomElement>
#include <QLineEdit>
#include <QTest>

#include "TestSupport.h"
#include "core/Preferences.h"
#include "ui/dialogs/WNDPreferences.h"

namespace PreferencesTest
{
QString stored(const QString &key)
{
    const TransportableItemPtr item = Preferences::ObjectValue(key);
    if (!item)
        return {};
    const QDomElement element = item->AsXMLElement();
    if (element.tagName() != u"array")
        return element.tagName() + u':' + element.text();
    QStringList entries;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        entries << e.text();
    return QStringLiteral("array:") + entries.join(u'|');
}

QMessageBox *openBox(const QWidget *window)
{
    const QList<QMessageBox *> boxes = window->findChildren<QMessageBox *>();
    for (QMessageBox *box : boxes) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

QString answerBox(const QWidget *window, const QString &button)
{
    QMessageBox *box = nullptr;
    if (!TestSupport::waitFor([&] { return (box = openBox(window)) != nullptr; }, std::chrono::seconds(5)))
        return {};
    const QString text = box->text() + (box->informativeText().isEmpty() ? QString() : u"\n" + box->informativeText());
    for (QAbstractButton *b : box->buttons()) {
        if (b->text().remove(u'&') == button) {
            b->click();
            break;
        }
    }
    TestSupport::waitFor([&] { return openBox(window) == nullptr; }, std::chrono::seconds(5));
    return text;
}

void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

bool closeWindow()
{
    QPointer<WNDPreferences> window = WNDPreferences::existing();
    if (window)
        window->close();
    return TestSupport::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    });
}
} // namespace PreferencesTest
