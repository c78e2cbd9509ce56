#pragma once

// Drives the settings window like a user in its tests: settings read back in
// their stored form, boxes the window opens, typing into fields.

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;
class WNDPreferences;

namespace PreferencesTest
{
// "integer:5", "double:0.5", "boolean:1", "string:Trevik", "array:.html|.htm",
// or "" when the key is not stored.
QString stored(const QString &key);
// The box the window has open, or null.
QMessageBox *openBox(const QWidget *window);
// Waits for the window's box, answers it with the button of that text and
// returns the box's text; empty when no box came.
QString answerBox(const QWidget *window, const QString &button = QStringLiteral("OK"));
// Replaces a field's text by typing, as a user would; the focus stays in it.
void typeInto(QWidget *field, const QString &text);
// Closes the window if it is open and waits until it is gone.
bool closeWindow();
} // namespace PreferencesTest
