#pragma once

// How the sign-in client tells the window that started a sign-in how it went.
// Messages: "Retreived_Products" (an empty text), "NoWHMCSProducts" (the
// e-mail address), "WHMCSError" (the billing system's text),
// "WHMCSWrongPassword" (an empty text) and "Error" (the socket error number).
// Names compare without regard to case. An implementation must be a QObject:
// the client holds it by a guarded pointer, so a window closed during a
// sign-in hears nothing.

#include <QString>
#include <QVariant>

class mCallBack
{
public:
    virtual ~mCallBack();
    // The answer is not looked at.
    virtual bool SendMessage(const QString &message, const QVariant &value) = 0;
};
