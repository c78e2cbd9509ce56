#pragma once

// Asks for one line of text: a title, an explanation beside the application
// icon, a text field with a default, OK and Cancel. ShowMe returns the text
// as typed when OK was pressed, or the empty text for Cancel; the caller
// takes an empty answer as none. Every call works on a fresh prompt.

#include <QPointer>

#include "platform/gui/WindowMenuWindow.h"

class QLabel;
class QPushButton;
class TextFieldUndo;
class cAppIcon;

class WNDReturnString final : public WindowMenuWindow
{
    Q_OBJECT
public:
    // The open prompt, or a new, visible one.
    static WNDReturnString *instance(QWidget *parent = nullptr);
    ~WNDReturnString() override;

    // Shows the prompt modally; returns after it has closed.
    QString ShowMe(const QString &title, const QString &caption, const QString &defaultText);
    // ShowMe's first steps: the texts, the default selected whole.
    void setTexts(const QString &title, const QString &caption, const QString &defaultText);
    // The answer: the field's text when OK was pressed.
    QString ok;

    QLabel *lblCaption() const { return m_caption; }
    TextFieldUndo *txtString() const { return m_text; }
    QPushButton *PBOK() const { return m_ok; }
    QPushButton *PBCancel() const { return m_cancel; }
    cAppIcon *cAppIcon1() const { return m_icon; }

    void PBOK_Action();
    void PBCancel_Action();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit WNDReturnString(QWidget *parent);
    void Layout();
    void CreateControls();

    QLabel *m_caption = nullptr;
    TextFieldUndo *m_text = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    cAppIcon *m_icon = nullptr;
    bool m_inShowMe = false;
};
